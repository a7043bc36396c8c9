/// <uid>{zv-test-radial-wipe}</uid>
/// <title>Soft radial wipe</title>
/// <trantype>2D</trantype>
/// <displayname>Softness</displayname>
/// <defaultvalue>0.2</defaultvalue>
/// <minvalue>0.01</minvalue>
/// <maxvalue>1</maxvalue>
float Softness;
float Progress;
texture InTexture;
sampler2D Incoming : register(s0) = sampler_state
{
    MinFilter = POINT;
    MagFilter = POINT;
    AddressU = CLAMP;
    AddressV = CLAMP;
};
sampler2D Outgoing : register(s1) = sampler_state { MinFilter = POINT; MagFilter = POINT; };

struct VS_OUT
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
};

float4x4 WorldViewProj;

VS_OUT WipeVS(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUT o;
    o.Position = mul(pos, WorldViewProj);
    o.UV = uv;
    return o;
}

// A circle grows from the middle with an edge Softness wide.
float4 WipePS(float2 uv : TEXCOORD0) : COLOR0
{
    float d = distance(uv, float2(0.5, 0.5)) / 0.70710678;
    float t = saturate((Progress * (1.0 + Softness) - d) / Softness);
    return lerp(tex2D(Outgoing, uv), tex2D(Incoming, uv), t);
}

technique RadialWipe
{
    pass P0
    {
        AlphaBlendEnable = false;
        VertexShader = compile vs_2_0 WipeVS();
        PixelShader = compile ps_2_0 WipePS();
    }
}

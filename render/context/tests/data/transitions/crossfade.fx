/// <uid>{zv-test-crossfade-dip}</uid>
/// <title>Cross-fade through a dip</title>
/// <trantype>2D</trantype>
/// <displayname>Dip</displayname>
/// <defaultvalue>0.5</defaultvalue>
/// <minvalue>0</minvalue>
/// <maxvalue>1</maxvalue>
float Dip < string UIName = "Dip"; > = 0.5;
float Progress;

// The slide coming in on stage 0, the one going out on stage 1.
sampler2D Incoming : register(s0);
sampler2D Outgoing : register(s1);

float4 FadePS(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = lerp(tex2D(Outgoing, uv), tex2D(Incoming, uv), Progress);
    return c * (1.0 - Dip * 4.0 * Progress * (1.0 - Progress));
}

technique CrossFade
{
    pass P0
    {
        AlphaBlendEnable = FALSE;
        PixelShader = compile ps_2_0 FadePS();
    }
}

/// <uid>{zv-test-blur-two-pass}</uid>
/// <title>Blur through</title>
/// <trantype>2D</trantype>
/// <displayname>Amount</displayname>
/// <defaultvalue>1</defaultvalue>
/// <minvalue>0</minvalue>
/// <maxvalue>4</maxvalue>
float Amount;
float Progress;
sampler2D Incoming : register(s0) = sampler_state { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D Outgoing : register(s1) = sampler_state { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

// The mix of the two slides, blurred most half way.
float4 Mixed(float2 uv)
{
    return lerp(tex2D(Outgoing, uv), tex2D(Incoming, uv), Progress);
}

float4 Blur(float2 uv, float2 axis)
{
    float2 step = axis * (0.01 * Amount * 4.0 * Progress * (1.0 - Progress));
    float4 sum = Mixed(uv) * 0.4;
    sum += (Mixed(uv + step) + Mixed(uv - step)) * 0.2;
    sum += (Mixed(uv + 2.0 * step) + Mixed(uv - 2.0 * step)) * 0.1;
    return sum;
}

// Half of the picture blurred across, then half blurred down added to it.
float4 AcrossPS(float2 uv : TEXCOORD0) : COLOR0 { return Blur(uv, float2(1.0, 0.0)) * 0.5; }
float4 DownPS(float2 uv : TEXCOORD0) : COLOR0 { return Blur(uv, float2(0.0, 1.0)) * 0.5; }

technique BlurThrough
{
    pass Across
    {
        AlphaBlendEnable = FALSE;
        PixelShader = compile ps_2_0 AcrossPS();
    }
    pass Down
    {
        AlphaBlendEnable = TRUE;
        SrcBlend = ONE;
        DestBlend = ONE;
        PixelShader = compile ps_2_0 DownPS();
    }
}

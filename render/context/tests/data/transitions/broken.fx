/// <uid>{zv-test-broken}</uid>
/// <title>Broken</title>
/// <trantype>2D</trantype>
float Progress;
sampler2D Incoming : register(s0);
float4 PS(float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(Incoming, uv) * Progres;
}
technique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }

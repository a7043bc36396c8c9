/// <uid>{word-bound}</uid>
/// <title>A bound that is a word</title>
/// <trantype>2D</trantype>
/// <displayname>Strength</displayname>
/// <minvalue>low</minvalue>
/// <maxvalue>high</maxvalue>
uniform float Strength;
sampler2D Incoming : register(s0);
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(Incoming, uv) * Strength; }
technique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }

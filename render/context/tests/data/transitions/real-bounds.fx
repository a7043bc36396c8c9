/// <uid>{real-bounds}</uid>
/// <title>Real bounds</title>
/// <trantype>2D</trantype>
/// <displayname>Softness</displayname>
/// <defaultvalue>0.5</defaultvalue>
/// <minvalue>0.25</minvalue>
/// <maxvalue>1.5</maxvalue>
uniform float Softness;
/// <displayname>Steps</displayname>
/// <minvalue>-3</minvalue>
/// <maxvalue>+12</maxvalue>
uniform int Steps;
sampler2D Incoming : register(s0);
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(Incoming, uv) * Softness * Steps; }
technique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }

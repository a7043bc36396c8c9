/// <uid>{6B2F0C1E-7A43-4F0B-9D51-2C8E3A1F5D07}</uid>
/// <title>Soft wipe &amp; fade</title>
/// <trantype>2D</trantype>
/// <displayname>Direction</displayname>
/// <defaultvalue>0</defaultvalue>
/// <values>Left,Right,Up,Down</values>
uniform int Direction;
/// <displayname>Edge width</displayname>
/// <defaultvalue>10</defaultvalue>
/// <minvalue>0</minvalue>
/// <maxvalue>50</maxvalue>
uniform int EdgeWidth;
/// <displayname>Reverse</displayname>
uniform bool Reverse;
float Progress;
sampler2D Incoming : register(s0);
sampler2D Outgoing : register(s1);

float4 WipePS(float2 uv : TEXCOORD0) : COLOR0
{
    float along = Direction == 0 ? uv.x : (Direction == 1 ? 1.0 - uv.x : (Direction == 2 ? uv.y : 1.0 - uv.y));
    float p = Reverse ? 1.0 - Progress : Progress;
    float edge = max(EdgeWidth / 100.0, 0.0001);
    float t = saturate((p * (1.0 + edge) - along) / edge);
    return lerp(tex2D(Outgoing, uv), tex2D(Incoming, uv), t);
}

technique Wipe
{
    pass P0
    {
        PixelShader = compile ps_2_0 WipePS();
    }
}

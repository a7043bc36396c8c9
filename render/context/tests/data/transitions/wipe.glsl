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
uniform float Progress;
uniform sampler2D texture0;  // incoming
uniform sampler2D texture1;  // outgoing
in vec2 uv;
out vec4 colour;
void main() {
  float along = Direction == 0 ? uv.x : Direction == 1 ? 1.0 - uv.x : Direction == 2 ? uv.y : 1.0 - uv.y;
  float p = Reverse ? 1.0 - Progress : Progress;
  float edge = max(float(EdgeWidth) / 100.0, 0.0001);
  float t = clamp((p * (1.0 + edge) - along) / edge, 0.0, 1.0);
  colour = mix(texture(texture1, uv), texture(texture0, uv), t);
}

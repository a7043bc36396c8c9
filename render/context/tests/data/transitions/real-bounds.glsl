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
void main() {}

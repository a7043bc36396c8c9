/// <uid>{word-bound}</uid>
/// <title>A bound that is a word</title>
/// <trantype>2D</trantype>
/// <displayname>Strength</displayname>
/// <minvalue>low</minvalue>
/// <maxvalue>high</maxvalue>
uniform float Strength;
void main() {}

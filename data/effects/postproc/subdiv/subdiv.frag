#version 420
// Subdivision: the view turned by Rot (radians) about RotOff, then the image repeated N.x x N.y
// times, shifted by Off (in tiles).

uniform sampler2D Texture;
uniform vec2 N;
uniform vec2 Off;
uniform float Rot;
uniform vec2 RotOff;

in vec2 FragTexCoord;

out vec4 FragColor;

void main() {
	float s = sin(Rot);
	float c = cos(Rot);
	vec2 p = mat2(c, s, -s, c) * (FragTexCoord - RotOff) + RotOff;
	FragColor = texture(Texture, fract(p * N + Off));
}

#version 420
// Kaleidoscope: the angle about the centre folded into Divisions wedges, each mirrored about its
// middle, so the image repeats around the centre; Rotation (radians) turns what the wedges show.
// The result is symmetric about the horizontal line through the centre.

uniform sampler2D Texture;
uniform float Rotation;
uniform float Divisions;

in vec2 FragTexCoord;

out vec4 FragColor;

const float kTau = 6.28318530718;

void main() {
	vec2 p = FragTexCoord - 0.5;
	float radius = length(p);
	float wedge = kTau / max(Divisions, 1.0);
	float angle = mod(atan(p.y, p.x), wedge);
	angle = min(angle, wedge - angle) + Rotation;
	vec2 q = 0.5 + radius * vec2(cos(angle), sin(angle));
	q = 1.0 - abs(1.0 - mod(q, 2.0));  // mirrored past the edges
	FragColor = texture(Texture, q);
}

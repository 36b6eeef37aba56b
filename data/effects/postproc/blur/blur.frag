#version 420
// Blur: the pixel and `Iterations` rings of four samples around it, ring i at i x Scale (in
// texture coordinates), alternately along the axes and the diagonals, outer rings weighing less.

uniform sampler2D Texture;
uniform float Scale;
uniform float Iterations;

in vec2 FragTexCoord;

out vec4 FragColor;

const int kMaxRings = 16;

void main() {
	vec4 sum = texture(Texture, FragTexCoord);
	float total = 1.0;
	int rings = int(clamp(Iterations, 0.0, float(kMaxRings)));
	for (int ring = 1; ring <= rings; ++ring) {
		float radius = Scale * float(ring);
		vec2 a = (ring % 2 == 1) ? vec2(radius, 0.0) : vec2(radius, radius) * 0.70710678;
		vec2 b = vec2(-a.y, a.x);
		float weight = 1.0 / float(ring);
		sum += weight * (texture(Texture, FragTexCoord + a) + texture(Texture, FragTexCoord - a) +
		                 texture(Texture, FragTexCoord + b) + texture(Texture, FragTexCoord - b));
		total += 4.0 * weight;
	}
	FragColor = sum / total;
}

#version 420
// Particle emitter: each eye-space point becomes a square sprite Size wide facing the viewer,
// turned by the particle's turn. Particles still waiting at the source make no sprite.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ProjectionMatrix;
uniform float Size;

in vec4 VertexAttributes[];

out vec2 SpriteCoord;
out float PathFraction;

void main() {
	float fraction = VertexAttributes[0].y;
	if (fraction >= 1.0) {
		return;
	}
	float turn = VertexAttributes[0].x;
	vec2 across = vec2(cos(turn), sin(turn)) * (Size * 0.5);
	vec2 up = vec2(-across.y, across.x);
	vec4 centre = gl_in[0].gl_Position;
	const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
	for (int i = 0; i < 4; ++i) {
		vec2 corner = corners[i];
		SpriteCoord = corner * 0.5 + 0.5;
		PathFraction = fraction;
		gl_Position = ProjectionMatrix * (centre + vec4(corner.x * across + corner.y * up, 0.0, 0.0));
		EmitVertex();
	}
	EndPrimitive();
}

#version 420
// Particle emitter: one point per particle in node space, with its attribute vector (x the
// sprite's turn, y its fraction of the path, 1 while it waits at the source). The point goes on to
// the geometry stage in eye space.

uniform mat4 ModelViewMatrix;

layout(location = {VertexAttribPosition}) in vec3 Position;
layout(location = {VertexAttribTexCoord1}) in vec4 Attributes;

out vec4 VertexAttributes;

void main() {
	VertexAttributes = Attributes;
	gl_Position = ModelViewMatrix * vec4(Position, 1.0);
}

#version 420
// The unit square over the whole target; the source image's texture coordinates pass through.

uniform mat4 ProjectionMatrix;

layout(location = {VertexAttribPosition}) in vec2 Position;
layout(location = {VertexAttribTexCoord1}) in vec2 TexCoord;

out vec2 FragTexCoord;

void main() {
	FragTexCoord = TexCoord;
	gl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0);
}

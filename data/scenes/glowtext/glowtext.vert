#version 420
// A caption buffer over the whole target: the rectangle (0, 0)-(1, 1) maps to clip space directly,
// without a projection. The texture coordinates pass through under the name the glow shader reads.

layout(location = {VertexAttribPosition}) in vec2 Position;
layout(location = {VertexAttribTexCoord1}) in vec2 TexCoord;

out vec2 FragTexCoord;

void main() {
	FragTexCoord = TexCoord;
	gl_Position = vec4(Position * 2.0 - 1.0, 0.0, 1.0);
}

#version 330 core
// Prefiltering of a cube map: the unit cube seen from its centre through one face's view.

layout (location = {VertexAttribPosition}) in vec3 Position;

uniform mat4 projection;
uniform mat4 view;

out vec3 Direction;

void main()
{
    Direction = Position;
    gl_Position = projection * view * vec4(Position, 1.0);
}

//! Vertex stage of the shadow depth pass: the vertex in world space; the geometry stage projects it
//! into each face of the light's cube.

layout(location = {VertexAttribPosition}) in vec3 a_Position;
#ifdef DRAW_INSTANCED
layout(location = {VertexAttribMatrix}) in mat4 a_InstanceMatrix;
#else
uniform mat4 u_ModelMatrix;
#endif

void main()
{
#ifdef DRAW_INSTANCED
    gl_Position = a_InstanceMatrix * vec4(a_Position, 1.0);
#else
    gl_Position = u_ModelMatrix * vec4(a_Position, 1.0);
#endif
}

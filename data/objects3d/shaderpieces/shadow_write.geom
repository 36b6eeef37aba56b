//! Geometry stage of the shadow depth pass: every triangle once into each of the six layers of the
//! light's depth cube, through that face's view-projection (faces in the order +X, -X, +Y, -Y, +Z, -Z).

layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;

uniform mat4 u_ShadowMatrices[6];

void main()
{
    for (int face = 0; face < 6; ++face) {
        for (int corner = 0; corner < 3; ++corner) {
            gl_Layer = face;
            gl_Position = u_ShadowMatrices[face] * gl_in[corner].gl_Position;
            EmitVertex();
        }
        EndPrimitive();
    }
}

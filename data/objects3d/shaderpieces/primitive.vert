//! Vertex stage of every lit, ambient and glow variant: the vertex in world and view space, its
//! normal frame, texture coordinates, vertex colour and per-instance colours.
//!
//! u_ModelMatrix places a single drawing; an instanced drawing takes one model matrix per instance
//! from the vertex attributes instead. u_CameraModelMatrix is the view, u_ViewProjectionMatrix the
//! camera's projection.

layout(location = {VertexAttribPosition}) in vec3 a_Position;
#ifdef HAS_NORMALS
layout(location = {VertexAttribNormal}) in vec3 a_Normal;
#endif
#ifdef HAS_TANGENTS
layout(location = {VertexAttribTangent}) in vec3 a_Tangent;
#endif
#ifdef HAS_UV_SET1
layout(location = {VertexAttribTexCoord1}) in vec2 a_UV1;
#endif
#ifdef HAS_VERTEX_COLOR_VEC3
layout(location = {VertexAttribColor}) in vec3 a_Color;
#endif
#ifdef HAS_VERTEX_COLOR_VEC4
layout(location = {VertexAttribColor}) in vec4 a_Color;
#endif

#ifdef DRAW_INSTANCED
layout(location = {VertexAttribMatrix}) in mat4 a_InstanceMatrix;
#ifdef HAS_INSTANCED_BASE_COLOR
layout(location = {VertexAttribInstancedBaseColor}) in vec4 a_InstanceBaseColor;
#endif
#ifdef HAS_INSTANCED_EMISSION_COLOR
layout(location = {VertexAttribInstancedEmissionColor}) in vec3 a_InstanceEmissionColor;
#endif
#else
uniform mat4 u_ModelMatrix;
#endif

uniform mat4 u_CameraModelMatrix;
uniform mat4 u_ViewProjectionMatrix;

out vec3 v_Position;
out vec3 v_ViewPosition;
out vec2 v_UVCoord1;
out vec3 v_Normal;
#ifdef HAS_TANGENTS
out vec3 v_Tangent;
#endif
out vec4 v_Color;
flat out vec4 v_InstanceBaseColor;
flat out vec3 v_InstanceEmissionColor;

mat4 getModelMatrix()
{
#ifdef DRAW_INSTANCED
    return a_InstanceMatrix;
#else
    return u_ModelMatrix;
#endif
}

void main()
{
    mat4 model = getModelMatrix();
    mat3 normalMatrix = transpose(inverse(mat3(model)));

    vec4 world = model * vec4(a_Position + getTargetPosition(), 1.0);
    v_Position = world.xyz / world.w;
    vec4 viewPosition = u_CameraModelMatrix * world;
    v_ViewPosition = viewPosition.xyz;

#ifdef HAS_NORMALS
    v_Normal = normalize(normalMatrix * (a_Normal + getTargetNormal()));
#else
    v_Normal = vec3(0.0);
#endif
#ifdef HAS_TANGENTS
    v_Tangent = normalize(mat3(model) * (a_Tangent + getTargetTangent()));
#endif

#ifdef HAS_UV_SET1
    v_UVCoord1 = a_UV1;
#else
    v_UVCoord1 = vec2(0.0);
#endif

#if defined(HAS_VERTEX_COLOR_VEC4)
    v_Color = a_Color;
#elif defined(HAS_VERTEX_COLOR_VEC3)
    v_Color = vec4(a_Color, 1.0);
#else
    v_Color = vec4(1.0);
#endif

#ifdef HAS_INSTANCED_BASE_COLOR
    v_InstanceBaseColor = a_InstanceBaseColor;
#else
    v_InstanceBaseColor = vec4(1.0);
#endif
#ifdef HAS_INSTANCED_EMISSION_COLOR
    v_InstanceEmissionColor = a_InstanceEmissionColor;
#else
    v_InstanceEmissionColor = vec3(0.0);
#endif

    gl_Position = u_ViewProjectionMatrix * viewPosition;
}

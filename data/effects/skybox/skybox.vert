#version 420 compatibility
// Sky box: the cube sent in immediate mode under the fixed-function matrices that the sky box
// camera loads; each corner's texture coordinate is its own position, the cube-map direction.

out vec3 Direction;

void main() {
	Direction = gl_MultiTexCoord0.xyz;
	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}

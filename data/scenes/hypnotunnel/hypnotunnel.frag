#version 420
// A tunnel of glowing rings seen from inside: ring k lies k x iRingDistance deep (moving towards
// the viewer with iTime), is drawn at iRingRadius / depth, turns from iRotate.x (nearest) to
// iRotate.y (farthest) plus a spiral wobble, and takes its shape from a mix of two shapes
// (0 circle, 1 square, 2 diamond, 3 hexagon) and its colour from iColStart to iColEnd by depth.

uniform vec2 iResolution;
uniform float iTime;
uniform float iNumRings;
uniform vec4 iSpirality;     // wobble speed, wobble spread, wobble depth, overall amount
uniform float iRingStrength; // sharpness of each ring's line
uniform float iGlowStrength; // width of each ring's glow
uniform vec3 iShapes;        // first shape, second shape, mix
uniform vec3 iColStart;
uniform vec3 iColEnd;
uniform float iColMix;
uniform float iRingRadius;
uniform float iRingDistance;
uniform vec2 iOffset;
uniform vec2 iScale;
uniform vec2 iRotate;

in vec2 FragTexCoord;
out vec4 FragColor;

const int kMaxRings = 64;

float shapeDistance(vec2 p, float shape) {
	vec2 a = abs(p);
	if (shape < 0.5) return length(p);
	if (shape < 1.5) return max(a.x, a.y);
	if (shape < 2.5) return (a.x + a.y) * 0.70710678;
	return max(a.x * 0.8660254 + a.y * 0.5, a.y);
}

void main() {
	float aspect = iResolution.y > 0.0 ? iResolution.x / iResolution.y : 1.0;
	vec2 scale = vec2(abs(iScale.x) < 1e-4 ? 1e-4 : iScale.x, abs(iScale.y) < 1e-4 ? 1e-4 : iScale.y);
	vec2 p = ((FragTexCoord - 0.5) * vec2(aspect, 1.0) - iOffset) / scale;

	float distanceStep = max(iRingDistance, 0.01);
	int rings = int(clamp(iNumRings, 0.0, float(kMaxRings)));
	float span = distanceStep * max(float(rings), 1.0);
	vec3 colour = vec3(0.0);
	for (int k = 0; k < rings; ++k) {
		float along = float(k) / max(float(rings - 1), 1.0);
		float depth = mod(float(k) * distanceStep - iTime * distanceStep, span) + 0.5 * distanceStep;
		float angle = mix(iRotate.x, iRotate.y, along)
			+ iSpirality.w * iSpirality.z * sin(iSpirality.x * iTime * 6.2831853 + float(k) * iSpirality.y * 0.5);
		vec2 q = mat2(cos(angle), -sin(angle), sin(angle), cos(angle)) * p;
		float d = mix(shapeDistance(q, iShapes.x), shapeDistance(q, iShapes.y), clamp(iShapes.z, 0.0, 1.0));
		float radius = iRingRadius / depth;
		float gap = abs(d - radius);
		float line = exp(-max(iRingStrength, 0.0) * 40.0 * gap);
		float glow = max(iGlowStrength, 0.0) / max(gap, 0.002);
		float fade = 1.0 - depth / (span + distanceStep);
		colour += mix(iColStart, iColEnd, clamp(along * iColMix, 0.0, 1.0)) * (line + glow) * max(fade, 0.0);
	}
	colour = colour / (1.0 + colour);  // keep the brightest rings below white
	FragColor = vec4(colour, clamp(max(colour.r, max(colour.g, colour.b)) * 1.5, 0.0, 1.0));
}

#version 420
// Lens flare added over the image: a sun of colour u_SunColor at u_SunPos (a core and a halo,
// sized by u_SunSize), three ghosts on the line from the sun through the centre (u_FlareStrength)
// and a horizontal anamorphic streak (intensity, stretch, brightness); u_Intensity scales it all.
// u_Aspect keeps the shapes round on the letterboxed view.

uniform sampler2D Texture;
uniform vec3 u_SunColor;
uniform vec2 u_SunPos;
uniform float u_Intensity;
uniform float u_SunSize;
uniform float u_FlareStrength;
uniform float u_AnFlareIntensity;
uniform float u_AnFlareStretch;
uniform float u_AnFlareBrightness;
uniform float u_Aspect;

in vec2 FragTexCoord;

out vec4 FragColor;

void main() {
	vec4 image = texture(Texture, FragTexCoord);
	vec2 aspect = vec2(u_Aspect, 1.0);
	vec2 d = (FragTexCoord - u_SunPos) * aspect;
	float size = max(u_SunSize, 0.0001) * 0.05;
	float dist = length(d);
	float sun = exp(-dist * dist / (size * size)) + 0.3 * exp(-dist / (size * 4.0));

	vec2 towardsCentre = vec2(0.5) - u_SunPos;
	float ghosts = 0.0;
	for (int i = 1; i <= 3; ++i) {
		vec2 ghost = u_SunPos + towardsCentre * (0.7 * float(i));
		float radius = size * (0.8 + 0.6 * float(i));
		float ghostDist = length((FragTexCoord - ghost) * aspect);
		ghosts += 0.25 * (1.0 - smoothstep(radius * 0.6, radius, ghostDist));
	}

	float stretch = max(u_AnFlareStretch, 0.0001);
	float streak = exp(-abs(d.y) / (size * 0.2)) * exp(-abs(d.x) / (stretch * 0.4));
	vec3 flare = u_SunColor * (sun + ghosts * u_FlareStrength) +
	             u_SunColor * streak * u_AnFlareIntensity * u_AnFlareBrightness;
	FragColor = vec4(image.rgb + flare * u_Intensity, image.a);
}

"""The stand-in asset kit: small, reproducible replacements for a production's own assets.

Every production's stand-ins are made by one module under tools/productions/ from these parts:

- gltf:     a glTF 2.0 binary (.glb) writer with named nodes, meshes, materials and animations;
- shapes:   triangle meshes built with numpy (boxes, cylinders, spheres, lathes, ...);
- images:   PNG and JPEG writing, generated plates and text images (ffmpeg's text renderer);
- fonts:    free fonts from Debian's font packages copied under the names the scenes load;
- music:    a tune written as MIDI note data, synthesised into MP3/OGG audio, with its music
            description (XML) and its modulators;
- tracks:   sync-track files written from one readable table of keys in beats.

Run with Debian's Python (python3-numpy, python3-mido) and ffmpeg; nothing here needs Blender.
"""

/*
 * Holds the GLSL source of the renderer's programs and turns it into linked programs with their
 * uniform locations looked up. Programs::build passes pairs of sources to linkProgram, which has
 * compileShader put the version line, and the shared surface function where it is called, ahead of
 * each body. Two pairs of sources can fill the lit program; they share uniform names, so one set
 * of locations serves both looks. The lit and shadow vertex shaders apply part poses in the same
 * way, so a change to the posing in one has to be made in the others or shadows come away from
 * their shapes.
 */
#include "engine/render/Shaders.hpp"

#include "engine/render/GlApi.hpp"
#include "engine/render/Meshes.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Math.hpp"

namespace swim::engine::render {

namespace {

// Shaders keep to what GLSL ES 3.00 also has: the first line (kShaderVersionLine) is all that
// differs between the desktop and the browser.

// The place of a face's point in a layer of made surfaces, from the shape's own box in metres;
// `face`: layer, mapping, metres a layer, turned. Shared by the full look's pixels and the light
// look's corners, ahead of their own defaults (so every number says its precision).
constexpr const char* kSurfacePlace = R"(
highp vec3 surfacePlace(highp vec3 local, highp vec3 localNormal, highp vec3 scale, highp vec4 face, bool top) {
    highp vec3 q = (local + 0.5) * scale;
    highp float tile = max(face.z, 0.01);
    highp vec2 uv;
    if (top) {
        if (face.y > 1.5 && face.y < 2.5)  // strip: once across the narrower side
            uv = scale.z >= scale.x ? vec2(local.x + 0.5, q.z / tile) : vec2(local.z + 0.5, q.x / tile);
        else
            uv = q.xz / tile;
    } else {
        highp vec3 an = abs(localNormal);
        uv = (an.x > an.z ? q.zy : q.xy) / tile;
    }
    if (face.w > 0.5) uv = uv.yx;
    return vec3(uv, face.x);
}
)";

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;     // the part's colour; a: how far u_color tints it
layout(location = 3) in vec2 a_material;  // x: the material, y: the part pose
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_partPoses[8];  // rigid moves of the shape's parts, in the shape's own space
uniform mat4 u_shadowMatrix;  // the world to the sun's shadow map, 0..1 on each axis
uniform float u_shadowOffset; // metres along the normal that keep a surface out of its own shadow
uniform highp vec4 u_color;   // straight alpha (highp: the fragment shader reads it too)
out vec3 v_normal;
out vec3 v_base;    // the part's colour tinted by the shape's, as picked on the screen
out vec3 v_albedo;  // the same in linear light (squared: gamma 2, near enough and cheap)
flat out int v_material;
out highp vec3 v_world;
out highp vec3 v_local;   // the shape's own position (a box is -0.5..0.5)
out vec3 v_localNormal;
out highp vec3 v_shadow;
void main() {
    mat4 pose = u_partPoses[int(a_material.y + 0.5)];
    vec4 local = pose * vec4(a_position, 1.0);
    vec3 localNormal = mat3(pose) * a_normal;
    vec4 world = u_model * local;
    v_normal = u_normalMatrix * localNormal;
    v_base = a_color.rgb * mix(vec3(1.0), u_color.rgb, a_color.a);
    v_albedo = v_base * v_base;
    v_material = int(a_material.x + 0.5);
    v_world = world.xyz;
    v_local = local.xyz;
    v_localNormal = localNormal;
    vec3 n = normalize(v_normal);
    v_shadow = (u_shadowMatrix * vec4(world.xyz + n * u_shadowOffset, 1.0)).xyz;
    gl_Position = u_viewProjection * world;
}
)";

// Lit per pixel in linear light: the sun (with its shadow), the sky's light from above and the
// ground's from below, a highlight by material, the made surfaces, moving water, then the fog
// and back to the screen's gamma with a little noise against banding.
constexpr const char* kLitFragment = R"(
precision mediump float;
precision mediump sampler2DArray;
precision mediump sampler2DShadow;
in vec3 v_normal;
in vec3 v_base;
in vec3 v_albedo;
flat in int v_material;
in highp vec3 v_world;
in highp vec3 v_local;
in vec3 v_localNormal;
in highp vec3 v_shadow;
uniform highp vec4 u_color;  // straight alpha
uniform highp vec3 u_scale;     // the shape's size in metres along its own axes
uniform highp vec4 u_surfTop;   // faces turned up or down: layer, mapping, metres a layer, turned
uniform highp vec4 u_surfSide;  // the other faces
uniform sampler2DArray u_surfaces;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowOn;
uniform float u_shadowTexel;
uniform vec3 u_toSun;
uniform vec3 u_sunLight;     // linear, strength included
uniform vec3 u_skyLight;
uniform vec3 u_groundLight;
uniform vec3 u_skyTop;       // linear
uniform vec3 u_skyHorizon;   // linear; the fog's colour
uniform highp vec3 u_eye;
uniform highp vec2 u_fog;    // start, 1 / (end - start); no fog: start far away
uniform highp float u_time;
out vec4 o_color;

// Light is worked out in linear light with gamma 2 (squares and square roots), near enough to
// the screen's 2.2 and much cheaper on a software rasteriser.
vec3 toLinear(vec3 c) { return c * c; }

float sunShadow() {
    if (u_shadowOn < 0.5) return 1.0;
    highp vec3 s = v_shadow;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    highp float t = u_shadowTexel;
    // Two filtered looks (each blends four texels) a texel and a half apart: soft edges.
    float lit = 0.5 * (texture(u_shadowMap, vec3(s.xy + vec2(-0.75, 0.75) * t, s.z)) +
                       texture(u_shadowMap, vec3(s.xy + vec2(0.75, -0.75) * t, s.z)));
    // Fades out towards the map's border so that its end is never seen as a line.
    highp vec2 edge = min(s.xy, 1.0 - s.xy);
    return mix(1.0, lit, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}

void main() {
    vec3 n = normalize(v_normal);
    highp vec3 toEye = u_eye - v_world;
    highp float dist = length(toEye);
    vec3 v = vec3(toEye / max(dist, 0.0001));
    vec3 base = v_base;

    vec3 an = abs(v_localNormal);
    bool top = an.y >= max(an.x, an.z);
    highp vec4 face = top ? u_surfTop : u_surfSide;
    bool water = face.y > 2.5;
    float shine = 0.0, power = 16.0, mirror = 0.0;
    if (v_material == 1) { shine = 0.5; power = 60.0; mirror = 0.15; }        // paint
    else if (v_material == 2) { shine = 0.9; power = 120.0; mirror = 0.5; }   // glass
    else if (v_material == 3) { shine = 0.6; power = 40.0; mirror = 0.25; }   // metal
    else if (v_material == 7) { water = true; }

    vec3 albedo = v_albedo;
    if (water) {
        // Three slow waves across the surface: their slopes tilt the normal.
        highp vec2 w = v_world.xz;
        highp float t = u_time;
        vec2 g = vec2(0.7, 0.7) * cos(dot(w, vec2(0.9, 0.9)) + t * 1.3) * 0.07 +
                 vec2(-0.8, 0.3) * cos(dot(w, vec2(-1.9, 0.7)) + t * 1.9) * 0.05 +
                 vec2(0.2, -1.0) * cos(dot(w, vec2(0.5, -3.1)) + t * 2.6) * 0.03;
        if (top) n = normalize(n + vec3(-g.x, 0.0, -g.y));
        if (face.x >= 0.0) {  // the pool's tiles seen through the water, bent by the waves
            vec4 below = texture(u_surfaces, vec3((w + g * 4.0) / face.z, face.x));
            albedo *= toLinear(below.rgb * 1.25) * (1.0 + 6.0 * dot(g, g));
        }
        shine = 1.0; power = 150.0; mirror = 1.0;
    } else if (face.y > 0.5) {
        vec4 texel = texture(u_surfaces, surfacePlace(v_local, v_localNormal, u_scale, face, top));
        albedo = toLinear(texel.rgb * mix(vec3(1.0), 1.25 * base, texel.a));
    }

    vec3 c;
    if (v_material == 5) {
        c = albedo * 1.6;  // a lamp lights itself
    } else {
        float toSun = dot(n, u_toSun);
        float sun = max(toSun, 0.0) * sunShadow();
        vec3 ambient = mix(u_groundLight, u_skyLight, n.y * 0.5 + 0.5);
        c = albedo * (ambient + u_sunLight * sun);
        if (shine > 0.0) {
            vec3 h = normalize(u_toSun + v);
            c += u_sunLight * (shine * pow(max(dot(n, h), 0.0), power) * sun);
            // The sky in shiny things, strongest at a glancing look.
            float facing = 1.0 - max(dot(n, v), 0.0);
            float fresnel = 0.04 + 0.96 * facing * facing * facing * facing * facing;
            vec3 r = reflect(-v, n);
            vec3 sky = mix(u_skyHorizon, u_skyTop, clamp(r.y, 0.0, 1.0));
            c = mix(c, sky, clamp(fresnel * mirror, 0.0, 1.0));
        }
    }
    if (u_fog.y > 0.0) {  // off for a shape wholly nearer than where the fog starts
        float fog = clamp((dist - u_fog.x) * u_fog.y, 0.0, 1.0);
        c = mix(c, u_skyHorizon, fog * fog * (3.0 - 2.0 * fog));
    }
    c = sqrt(max(c, vec3(0.0)));
    highp vec2 px = gl_FragCoord.xy;
    float noise = fract(52.9829189 * fract(dot(px, vec2(0.06711056, 0.00583715))));
    c += (noise - 0.5) / 255.0;
    o_color = vec4(c * u_color.a, u_color.a);
}
)";

// The light look, for screens drawn in software (a driver without a GPU, a browser's fallback):
// the same sun, sky, ground light, highlights and reflections worked out at each corner of a
// shape instead of at each pixel. A pixel only looks up its made surface and the sun's shadow
// once, and works out its fog (a large ground's corners lie far off in the fog). Box faces are flat, so their surfaces map exactly from the corners; the water keeps its
// tiles but not its moving waves.
constexpr const char* kLightLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_material;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_partPoses[8];
uniform mat4 u_shadowMatrix;
uniform float u_shadowOffset;
uniform highp vec4 u_color;
uniform highp vec3 u_scale;
uniform highp vec4 u_surfTop;
uniform highp vec4 u_surfSide;
uniform vec3 u_toSun;
uniform vec3 u_sunLight;
uniform vec3 u_skyLight;
uniform vec3 u_groundLight;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform highp vec3 u_eye;
uniform highp vec2 u_fog;
// A pixel's colour is surface * (shade + sunlit * its shadow) + added: the corner's light, with
// the sky seen in shiny things already mixed in; then the fog.
out vec3 v_shade;
out vec3 v_sunlit;
out vec3 v_added;
out vec3 v_tint;           // the part's colour, which tints a made surface
out highp vec3 v_surface;  // the made surface's place and layer
flat out int v_surfaceMode;  // 0 none (the colour is in the light), 1 a surface, 2 the pool's tiles
out highp vec3 v_shadow;
out highp vec3 v_toEye;
void main() {
    mat4 pose = u_partPoses[int(a_material.y + 0.5)];
    vec4 local = pose * vec4(a_position, 1.0);
    vec3 localNormal = mat3(pose) * a_normal;
    vec4 world = u_model * local;
    vec3 n = normalize(u_normalMatrix * localNormal);
    vec3 base = a_color.rgb * mix(vec3(1.0), u_color.rgb, a_color.a);
    vec3 albedo = base * base;
    int material = int(a_material.x + 0.5);

    vec3 an = abs(localNormal);
    bool top = an.y >= max(an.x, an.z);
    highp vec4 face = top ? u_surfTop : u_surfSide;
    bool water = face.y > 2.5 || material == 7;
    highp float tile = max(face.z, 0.01);
    v_surfaceMode = 0;
    v_surface = vec3(0.0);
    if (water) {
        if (face.x >= 0.0) {
            v_surfaceMode = 2;
            v_surface = vec3(world.xz / tile, face.x);
        }
    } else if (face.y > 0.5) {
        v_surfaceMode = 1;
        v_surface = surfacePlace(local.xyz, localNormal, u_scale, face, top);
        albedo = vec3(1.0);  // the pixel's surface is the colour
    }
    v_tint = base;

    highp vec3 toEye = u_eye - world.xyz;
    highp float dist = length(toEye);
    vec3 v = vec3(toEye / max(dist, 0.0001));
    float shine = 0.0, power = 16.0, mirror = 0.0;
    if (water) { shine = 1.0; power = 150.0; mirror = 1.0; }
    else if (material == 1) { shine = 0.5; power = 60.0; mirror = 0.15; }
    else if (material == 2) { shine = 0.9; power = 120.0; mirror = 0.5; }
    else if (material == 3) { shine = 0.6; power = 40.0; mirror = 0.25; }
    vec3 shade, sunlit, highlight = vec3(0.0), sky = vec3(0.0);
    float seen = 0.0;  // how much of the sky a shiny face shows
    if (material == 5) {
        shade = vec3(1.6);  // a lamp lights itself
        sunlit = vec3(0.0);
    } else {
        shade = mix(u_groundLight, u_skyLight, n.y * 0.5 + 0.5);
        float toSun = max(dot(n, u_toSun), 0.0);
        sunlit = u_sunLight * toSun;
        if (shine > 0.0) {
            vec3 h = normalize(u_toSun + v);
            highlight = u_sunLight * (shine * pow(max(dot(n, h), 0.0), power) * step(0.0001, toSun));
            float facing = 1.0 - max(dot(n, v), 0.0);
            float fresnel = 0.04 + 0.96 * facing * facing * facing * facing * facing;
            vec3 r = reflect(-v, n);
            sky = mix(u_skyHorizon, u_skyTop, clamp(r.y, 0.0, 1.0));
            seen = clamp(fresnel * mirror, 0.0, 1.0);
        }
    }
    float keep = 1.0 - seen;
    v_shade = albedo * shade * keep;
    // A made surface's highlight (the water's glint) is left out of its shadow.
    v_sunlit = (albedo * sunlit + (v_surfaceMode == 0 ? highlight : vec3(0.0))) * keep;
    v_added = sky * seen + (v_surfaceMode == 0 ? vec3(0.0) : highlight * keep);
    v_toEye = toEye;
    v_shadow = (u_shadowMatrix * vec4(world.xyz + n * u_shadowOffset, 1.0)).xyz;
    gl_Position = u_viewProjection * world;
}
)";

// In mode 0 the surface stays 1.0, because the corners have already multiplied the colour into
// v_shade and v_sunlit. In mode 1 they used an albedo of 1.0 instead, so the texel squared here
// supplies the colour once. Only v_sunlit is multiplied by the shadow, and a point outside the
// shadow map counts as lit. The fog eases in and out: with a start of 100 and a u_fog.y of 0.01, a
// distance of 125 gives 0.25 and then 0.0625 * 2.5 = 0.156 of the horizon's colour. Colour leaves
// multiplied by alpha, as in the full look.
constexpr const char* kLightLitFragment = R"(
precision mediump float;
precision mediump sampler2DArray;
precision mediump sampler2DShadow;
in vec3 v_shade;
in vec3 v_sunlit;
in vec3 v_added;
in vec3 v_tint;
in highp vec3 v_surface;
flat in int v_surfaceMode;
in highp vec3 v_shadow;
in highp vec3 v_toEye;
uniform highp vec4 u_color;
uniform sampler2DArray u_surfaces;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowOn;
uniform highp vec3 u_skyHorizon;  // highp: the corners' program reads it too
uniform highp vec2 u_fog;
out vec4 o_color;
void main() {
    vec3 surface = vec3(1.0);
    if (v_surfaceMode == 1) {
        vec4 texel = texture(u_surfaces, v_surface);
        surface = texel.rgb * mix(vec3(1.0), 1.25 * v_tint, texel.a);
        surface *= surface;
    } else if (v_surfaceMode == 2) {
        surface = texture(u_surfaces, v_surface).rgb * 1.25;
        surface *= surface;
    }
    float lit = 1.0;
    highp vec3 s = v_shadow;
    if (u_shadowOn > 0.5 && s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0)
        lit = texture(u_shadowMap, s);
    vec3 c = surface * (v_shade + v_sunlit * lit) + v_added;
    if (u_fog.y > 0.0) {  // off for a shape wholly nearer than where the fog starts
        float fog = clamp((length(v_toEye) - u_fog.x) * u_fog.y, 0.0, 1.0);
        c = mix(c, u_skyHorizon, fog * fog * (3.0 - 2.0 * fog));
    }
    o_color = vec4(sqrt(max(c, vec3(0.0))) * u_color.a, u_color.a);
}
)";

// The sun's shadow map: only depth, the shapes moved by their part poses like in the lit program.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_material;
uniform mat4 u_lightModel;  // the sun's view-projection times the shape's placement
uniform mat4 u_partPoses[8];
void main() {
    gl_Position = u_lightModel * (u_partPoses[int(a_material.y + 0.5)] * vec4(a_position, 1.0));
}
)";

// The depth comes from the position alone, so the colour written here is a constant that carries
// nothing. The precision line is needed because GLSL ES gives fragment shaders no default
// precision for floats.
constexpr const char* kShadowFragment = R"(
precision mediump float;
out vec4 o_color;
void main() {
    o_color = vec4(1.0);
}
)";

// The sky behind the world: one triangle over the screen, coloured by the height of the view
// through each pixel, from the horizon's colour up to the top's.
constexpr const char* kSkyVertex = R"(
uniform mat4 u_inverseViewProjection;
out vec3 v_direction;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = u_inverseViewProjection * vec4(corner, 1.0, 1.0);
    vec4 near = u_inverseViewProjection * vec4(corner, -1.0, 1.0);
    v_direction = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);  // at the far end: drawn only where no shape is
}
)";

constexpr const char* kSkyFragment = R"(
precision mediump float;
in vec3 v_direction;
uniform vec3 u_skyTop;      // linear
uniform vec3 u_skyHorizon;  // linear
out vec4 o_color;
void main() {
    float up = normalize(v_direction).y;
    // Below the horizon the sky keeps the horizon's colour, the colour fog fades the ground to,
    // so a ground's far edge lost in the fog leaves no step against it.
    vec3 c = up > 0.0 ? mix(u_skyHorizon, u_skyTop, pow(up, 0.55)) : u_skyHorizon;
    c = sqrt(max(c, vec3(0.0)));
    highp vec2 px = gl_FragCoord.xy;
    float noise = fract(52.9829189 * fract(dot(px, vec2(0.06711056, 0.00583715))));
    o_color = vec4(c + (noise - 0.5) / 255.0, 1.0);
}
)";

// Serves both the quad and the plain program. The plain fragment shader does not read v_uv, which
// GLSL allows: an output the next stage leaves out is dropped at linking. Attribute places 0 to 2
// are fixed here, so one vertex layout of position, uv and colour feeds either program.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// Multiplies all four channels alike, so the result is premultiplied only if the texels are as
// well. A texel of 0.5 with alpha 0.5 under a colour of 0.5 with alpha 0.5 gives 0.25 with alpha
// 0.25, which is still white at a quarter's cover.
constexpr const char* kQuadFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;  // premultiplied
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

// Gives the same result as the quad program would with a wholly white texture, but has no sampler,
// so nothing needs to be bound to draw with it.
constexpr const char* kPlainFragment = R"(
precision mediump float;
in vec4 v_color;  // premultiplied
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// `body` after the version line, and after the surfaces' shared function where it uses it.
GLuint compileShader(GLenum type, const char* body, std::string& error) {
    // Returns the shader's id, or 0 with `error` filled in and the shader deleted. On success the
    // caller owns the id.
    GLuint s = glCreateShader(type);
    // Looks for the call in the source text itself, so a new shader gets the function just by
    // calling it. The name and its bracket must stand together as written here; with a space
    // between them the function would be left out and the shader would not compile.
    bool surfaces = std::strstr(body, "surfacePlace(") != nullptr;
    // The order matters: GLSL wants the version before anything but blanks and comments, and a
    // function declared before its use. The surface function also lands ahead of the body's own
    // precision lines, which is why it marks each of its numbers highp. An empty string fills the
    // middle place when it isn't needed, so the count below stays 3.
    const char* parts[3] = {kShaderVersionLine, surfaces ? kSurfacePlace : "", body};
    // With nullptr for the lengths GL reads each part up to its terminating zero. It copies the
    // text, so the local array may go once the call returns.
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    // glCompileShader returns nothing, so the outcome has to be asked for. Starting at 0 makes a
    // query that writes nothing count as a failure.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer log to fit and ends it with a zero; the array's zero fill leaves an
        // empty text should there be no log.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages and links them, returning the program's id for the caller to own, or 0.
// Each way out with 0 leaves `error` set by the stage that failed and deletes what had been made
// until then.
GLuint linkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, error);
    // The vertex shader has compiled by now and belongs to no program yet, so it has to be deleted
    // here or it would outlive the failed attempt.
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked by this call, and GL frees it when the program is deleted.
    // Doing it before the link status is read covers both the success and the failure below, and
    // leaves callers with a single id to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Two stages that compile can still fail here, for instance when an `in` of the fragment
    // shader has another type than the vertex shader's `out`, or when a uniform in both has
    // different precisions. The latter is why u_color is highp in every lit stage.
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

// An id of 0 stands for a program that was not built, so this also clears up after a build that
// stopped halfway: if shadow fails to link, lit, quad and plain are deleted here.
Programs::~Programs() {
    for (unsigned p : {lit, quad, plain, shadow, sky})
        if (p) glDeleteProgram(p);
}

// Links the programs one after another and stops at the first failure, so `error` describes that
// one. Ids linked until then stay in their members for the destructor. The uniform locations are
// read only when all five have linked, so after a false return from a first build they are still
// -1.
bool Programs::build(std::string& error, bool lightLook) {
    // Both pairs end in the same member, so code that draws uses `lit` in one way whichever look
    // was chosen.
    lit = lightLook ? linkProgram(kLightLitVertex, kLightLitFragment, error)
                    : linkProgram(kLitVertex, kLitFragment, error);
    if (!lit) return false;
    quad = linkProgram(kQuadVertex, kQuadFragment, error);
    if (!quad) return false;
    plain = linkProgram(kQuadVertex, kPlainFragment, error);
    if (!plain) return false;
    shadow = linkProgram(kShadowVertex, kShadowFragment, error);
    if (!shadow) return false;
    sky = linkProgram(kSkyVertex, kSkyFragment, error);
    if (!sky) return false;
    // Quad and plain share a vertex shader, but GL gives out locations for each program
    // separately, so each has its own u_mvp location that must not be used with the other.
    plainMvp = glGetUniformLocation(plain, "u_mvp");
    // GL answers -1 for a name the linked program does not use, and ignores a glUniform call on
    // location -1. The light look has no u_time and no u_shadowTexel, so callers may set both
    // without asking which look is in use.
    auto at = [&](const char* name) { return glGetUniformLocation(lit, name); };
    litViewProjection = at("u_viewProjection");
    litModel = at("u_model");
    litNormal = at("u_normalMatrix");
    litColor = at("u_color");
    // The array's plain name gives the place of its first element; one glUniformMatrix4fv call
    // with a count fills the elements from there on.
    litPartPoses = at("u_partPoses");
    litShadowMatrix = at("u_shadowMatrix");
    litShadowOffset = at("u_shadowOffset");
    litScale = at("u_scale");
    litSurfTop = at("u_surfTop");
    litSurfSide = at("u_surfSide");
    litShadowOn = at("u_shadowOn");
    litShadowTexel = at("u_shadowTexel");
    litToSun = at("u_toSun");
    litSunLight = at("u_sunLight");
    litSkyLight = at("u_skyLight");
    litGroundLight = at("u_groundLight");
    litSkyTop = at("u_skyTop");
    litSkyHorizon = at("u_skyHorizon");
    litEye = at("u_eye");
    litFog = at("u_fog");
    litTime = at("u_time");
    // These reach the shadow program's own copy of the poses, so a shape that moves its parts
    // needs them set here as well as in the lit program.
    shadowLightModel = glGetUniformLocation(shadow, "u_lightModel");
    shadowPartPoses = glGetUniformLocation(shadow, "u_partPoses");
    skyInverse = glGetUniformLocation(sky, "u_inverseViewProjection");
    skyTop = glGetUniformLocation(sky, "u_skyTop");
    skyHorizon = glGetUniformLocation(sky, "u_skyHorizon");
    quadMvp = glGetUniformLocation(quad, "u_mvp");
    quadTexture = glGetUniformLocation(quad, "u_texture");
    // glUniform calls write to the program in use, so each group below has to follow its own
    // glUseProgram. The values then stay with the program across later switches.
    glUseProgram(lit);
    // A sampler's value is a texture unit's number, not a texture's id. Samplers start at unit 0,
    // and GL refuses to draw when two of different types point to the same unit, so the array and
    // the shadow map need separate ones even while shadows are off.
    glUniform1i(at("u_surfaces"), kSurfaceUnit);
    glUniform1i(at("u_shadowMap"), kShadowUnit);
    // Uniform matrices start out as zeros, which would send each corner of a shape to the same
    // point until poses were set. This fill lets shapes without moving parts be drawn straight
    // away, and relies on a default Mat4 being the identity.
    static const std::array<Mat4, kMaxPartPoses> identities{};
    // Passes the whole array through its first matrix, so a Mat4 must be sixteen floats and
    // nothing else. kMaxPartPoses and the 8 written in the shaders have to agree. GL_FALSE means
    // the numbers are already in column order.
    glUniformMatrix4fv(litPartPoses, kMaxPartPoses, GL_FALSE, identities[0].m);
    glUseProgram(shadow);
    // Uniforms belong to one program, so the lit program's identities do not reach this one and
    // are sent again.
    glUniformMatrix4fv(shadowPartPoses, kMaxPartPoses, GL_FALSE, identities[0].m);
    glUseProgram(quad);
    glUniform1i(quadTexture, 0);
    // Leaves no program in use, so a stray glUniform call afterwards raises a GL error instead of
    // changing the quad program.
    glUseProgram(0);
    return true;
}

}  // namespace swim::engine::render

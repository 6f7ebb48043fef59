#include "engine/render/Shaders.hpp"

#include "engine/render/GlApi.hpp"
#include "engine/render/Meshes.hpp"

#include <algorithm>
#include <array>

#include "platform/Math.hpp"

namespace swim::engine::render {

namespace {

// Shaders keep to what GLSL ES 3.00 also has: the first line (kShaderVersionLine) is all that
// differs between the desktop and the browser.

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;     // the part's colour; a: how far u_color tints it
layout(location = 3) in vec2 a_material;  // x: the material, y: the part pose
uniform mat4 u_mvp;
uniform mat3 u_normalMatrix;
uniform mat4 u_partPoses[8];  // rigid moves of the shape's parts, in the shape's own space
out vec3 v_normal;
out vec3 v_partColor;
out float v_tint;
flat out int v_material;
void main() {
    mat4 pose = u_partPoses[int(a_material.y + 0.5)];
    v_normal = u_normalMatrix * (mat3(pose) * a_normal);
    v_partColor = a_color.rgb;
    v_tint = a_color.a;
    v_material = int(a_material.x + 0.5);
    gl_Position = u_mvp * (pose * vec4(a_position, 1.0));
}
)";

constexpr const char* kLitFragment = R"(
precision mediump float;
in vec3 v_normal;
in vec3 v_partColor;
in float v_tint;
flat in int v_material;
uniform vec4 u_color;    // straight alpha
uniform vec3 u_toLight;  // unit vector towards the light, world space
uniform float u_ambient;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 albedo = v_partColor * mix(vec3(1.0), u_color.rgb, v_tint);
    vec3 c = albedo * (u_ambient + (1.0 - u_ambient) * diffuse);
    o_color = vec4(c * u_color.a, u_color.a);
}
)";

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

constexpr const char* kPlainFragment = R"(
precision mediump float;
in vec4 v_color;  // premultiplied
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// The light: from above, a little from the left and from the viewer's side.
const Vec3 kToLight = Vec3{-0.35f, 0.8f, -0.5f}.normalized();
constexpr float kAmbient = 0.45f;

GLuint compileShader(GLenum type, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {kShaderVersionLine, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint linkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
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

Programs::~Programs() {
    if (lit) glDeleteProgram(lit);
    if (quad) glDeleteProgram(quad);
    if (plain) glDeleteProgram(plain);
}

void Programs::resetPartPoses(int count) {
    static const std::array<Mat4, kMaxPartPoses> identities{};
    glUniformMatrix4fv(litPartPoses, std::min(count, kMaxPartPoses), GL_FALSE, identities[0].m);
}

bool Programs::build(std::string& error) {
    lit = linkProgram(kLitVertex, kLitFragment, error);
    if (!lit) return false;
    quad = linkProgram(kQuadVertex, kQuadFragment, error);
    if (!quad) return false;
    plain = linkProgram(kQuadVertex, kPlainFragment, error);
    if (!plain) return false;
    plainMvp = glGetUniformLocation(plain, "u_mvp");
    litMvp = glGetUniformLocation(lit, "u_mvp");
    litNormal = glGetUniformLocation(lit, "u_normalMatrix");
    litColor = glGetUniformLocation(lit, "u_color");
    litToLight = glGetUniformLocation(lit, "u_toLight");
    litAmbient = glGetUniformLocation(lit, "u_ambient");
    litPartPoses = glGetUniformLocation(lit, "u_partPoses");
    quadMvp = glGetUniformLocation(quad, "u_mvp");
    quadTexture = glGetUniformLocation(quad, "u_texture");
    glUseProgram(lit);
    glUniform3f(litToLight, kToLight.x, kToLight.y, kToLight.z);
    glUniform1f(litAmbient, kAmbient);
    resetPartPoses(kMaxPartPoses);
    glUseProgram(quad);
    glUniform1i(quadTexture, 0);
    glUseProgram(0);
    return true;
}

}  // namespace swim::engine::render

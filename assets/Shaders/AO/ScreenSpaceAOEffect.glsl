// Screen-space ambient occlusion from the camera's normals and depth
// (_CameraDepthNormalsTexture: view-space normal in xyz as 0..1, linear
// depth over the far plane in w). Pass 0 makes the occlusion term, pass 1
// blurs it along _BlurRadius keeping edges, pass 2 darkens the picture by it.
@common
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _CameraDepthNormalsTexture;
@vertex
@include Internal/FullScreen
@fragment
in vec2 v_uv;
uniform mat4 _InverseProjectionMatrix;
uniform float _DepthBiasValue;
uniform vec4 _SampleKernelArray[64];
uniform float _SampleKernelCount;
uniform float _AOStrength;
uniform float _SampleKeneralRadius;
out vec4 o_color;

vec3 ViewPosition(vec2 uv, float depth01) {
  vec4 clip = vec4(uv * 2.0 - 1.0, 1.0, 1.0);
  vec4 farPoint = _InverseProjectionMatrix * clip;
  farPoint /= farPoint.w;
  return farPoint.xyz * depth01;
}

void main() {
  vec4 dn = texture(_CameraDepthNormalsTexture, v_uv);
  if (dn.w >= 0.999) {
    o_color = vec4(1.0);
    return;
  }
  vec3 n = normalize(dn.xyz * 2.0 - 1.0);
  vec3 p = ViewPosition(v_uv, dn.w);
  // A frame around the normal with a fixed tangent keeps it cheap and stable.
  vec3 t = normalize(abs(n.y) < 0.99 ? cross(n, vec3(0.0, 1.0, 0.0)) : cross(n, vec3(1.0, 0.0, 0.0)));
  vec3 b = cross(n, t);
  mat4 toClip = inverse(_InverseProjectionMatrix);
  float occlusion = 0.0;
  int count = int(clamp(_SampleKernelCount, 0.0, 64.0));
  for (int i = 0; i < count; ++i) {
    vec3 k = _SampleKernelArray[i].xyz;
    vec3 s = p + (t * k.x + b * k.y + n * k.z) * _SampleKeneralRadius;
    vec4 c = toClip * vec4(s, 1.0);
    vec2 suv = (c.xy / c.w) * 0.5 + 0.5;
    float sceneDepth = texture(_CameraDepthNormalsTexture, suv).w;
    vec3 scene = ViewPosition(suv, sceneDepth);
    float range = smoothstep(0.0, 1.0, _SampleKeneralRadius / max(abs(p.z - scene.z), 1e-4));
    occlusion += (scene.z + _DepthBiasValue < s.z ? 1.0 : 0.0) * range;
  }
  float ao = count > 0 ? 1.0 - occlusion / float(count) * _AOStrength : 1.0;
  o_color = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
@pass
@fragment
in vec2 v_uv;
uniform vec4 _BlurRadius;
uniform float _BilaterFilterFactor;
out vec4 o_color;
void main() {
  vec2 step = _BlurRadius.xy * _MainTex_TexelSize.xy;
  vec3 n0 = texture(_CameraDepthNormalsTexture, v_uv).xyz * 2.0 - 1.0;
  float weights[3] = float[](0.4, 0.2, 0.1);
  vec4 sum = texture(_MainTex, v_uv) * weights[0];
  float total = weights[0];
  for (int i = 1; i < 3; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      vec2 uv = v_uv + step * float(i * side);
      vec3 n = texture(_CameraDepthNormalsTexture, uv).xyz * 2.0 - 1.0;
      // Samples across an edge (another normal) count less.
      float w = weights[i] * smoothstep(_BilaterFilterFactor, 1.0, dot(n, n0));
      sum += texture(_MainTex, uv) * w;
      total += w;
    }
  }
  o_color = sum / max(total, 1e-4);
}
@pass
@fragment
in vec2 v_uv;
uniform sampler2D _AOTex;
out vec4 o_color;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  float ao = texture(_AOTex, v_uv).r;
  o_color = vec4(c.rgb * ao, c.a);
}

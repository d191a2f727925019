// One direction of a separable Gaussian blur: _offsets.xy is the step in
// texels ((0, r) vertical, (r, 0) horizontal).
@vertex
@include Internal/FullScreen
@fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _offsets;
out vec4 o_color;
void main() {
  vec2 step = _offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, v_uv) * 0.4;
  c += texture(_MainTex, v_uv + step) * 0.15;
  c += texture(_MainTex, v_uv - step) * 0.15;
  c += texture(_MainTex, v_uv + step * 2.0) * 0.10;
  c += texture(_MainTex, v_uv - step * 2.0) * 0.10;
  c += texture(_MainTex, v_uv + step * 3.0) * 0.05;
  c += texture(_MainTex, v_uv - step * 3.0) * 0.05;
  o_color = c;
}

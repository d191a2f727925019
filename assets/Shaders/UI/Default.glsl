// Pictures and text of the UI: texture times colour.
@blend alpha
@zwrite off
@cull off
@vertex
@include Internal/UiVertex
@fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * v_color; }

#pragma once
// Trig: the sine, cosine, tangent and their inverses that our code uses instead of the C
// library's. The C libraries round the last bit differently (glibc natively, musl in the browser),
// and one bit in a rotation is, a few hundred physics steps later, a rope that snaps a frame
// earlier. These give the same bits everywhere: they use only +, -, *, / and sqrt, which IEEE 754
// rounds exactly, in double precision, in code built like all of ours without fused
// multiply-add (-ffp-contract=off). The float versions round the double result once, so they are
// correctly rounded but for rare ties; the double ones are within about an ulp.
//
// Method: the classic one of Sun's fdlibm. Sine and cosine reduce the argument by multiples of
// pi/2 (pi/2 split into parts short enough that k times a part is exact for |k| < 2^20, so the
// reduction is accurate to |x| of about 10^6; beyond it, still deterministic but less exact)
// and evaluate minimax polynomials on [-pi/4, pi/4]. The arc tangent reduces |x| to one of five
// intervals around 0, 1/2, 1, 3/2 and infinity; the arc sine and cosine go through it with
// sqrt((1 - x)(1 + x)).
namespace Trig {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);  // NaN outside [-1, 1]
double Acos(double x);  // NaN outside [-1, 1]
double Atan(double x);
double Atan2(double y, double x);  // C's atan2, signed zeros and infinities included

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace Trig

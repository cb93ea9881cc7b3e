/*
 * Computes the functions in double precision from a few polynomials. Sin, Cos and Tan share
 * Reduce, which splits the argument into a quadrant and a small remainder for the two kernels.
 * Asin and Acos go through Atan2, which handles signs, zeros and infinities itself and leaves the
 * ordinary ratio to Atan. The order of operations and the parentheses carry precision, so
 * algebraically equal rewrites can change the result.
 */
#include "platform/core/Trig.h"

#include <cmath>
#include <limits>

namespace Trig {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 = kPio2Hi + kPio2Mid + kPio2Lo; the first two have 33 significant bits.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050630396597660e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kPiHi = 3.14159265358979311600e+00;  // pi = kPiHi + kPiLo
constexpr double kPiLo = 1.22464679914735317720e-16;
constexpr double kPio2 = 1.57079632679489655800e+00;

// sin(r) and cos(r) for |r| <= pi/4.
double SinKernel(double r) {
    const double z = r * r;
    const double p = -1.66666666666666324348e-01 +
                     z * (8.33333333332248946124e-03 +
                          z * (-1.98412698298579493134e-04 +
                               z * (2.75573137070700676789e-06 +
                                    z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    const double p = 4.16666666666666019037e-02 +
                     z * (-1.38888888888741095749e-03 +
                          z * (2.48015872894767294178e-05 +
                               z * (-2.75573143513906633035e-07 +
                                    z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    // 1 - z/2 rounds; put back what it lost before adding the small terms.
    return w + (((1.0 - w) - half) + z * z * p);
}

// x = k * pi/2 + r with |r| <= about pi/4; the quadrant is k mod 4.
double Reduce(double x, int& quadrant) {
    // Rounds to the nearest multiple: x = 2 gives floor(1.773) = 1 and r of about 0.429.
    const double k = std::floor(x * kTwoOverPi + 0.5);
    // fmod runs before the cast because k itself may not fit an int. It keeps the sign, so k = -1
    // becomes quadrant 3.
    quadrant = static_cast<int>(std::fmod(k, 4.0));
    if (quadrant < 0) quadrant += 4;
    return ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
}

// Arc tangents of 0.5, 1, 1.5 and infinity, indexed by id in Atan; kAtanLo holds what rounding cut
// off each.
constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01, 9.82793723247329054082e-01,
                              1.57079632679489655800e+00};
constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17, 1.39033110312309984516e-17,
                              6.12323399573676603587e-17};

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    // Returning x also keeps the sign of -0, which the kernel's addition would lose.
    if (std::fabs(x) < 0x1p-27) return x;  // sin x = x - x^3/6 rounds to x
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0: return SinKernel(r);
        // sin(pi/2 + r) = cos r, so Sin(2) is cos(0.429), about 0.909.
        case 1: return CosKernel(r);
        case 2: return -SinKernel(r);
        default: return -CosKernel(r);
    }
}

double Cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0: return CosKernel(r);
        case 1: return -SinKernel(r);
        case 2: return -CosKernel(r);
        default: return SinKernel(r);
    }
}

double Tan(double x) {
    if (!std::isfinite(x)) return kNaN;
    if (std::fabs(x) < 0x1p-27) return x;
    int q = 0;
    const double r = Reduce(x, q);
    const double s = SinKernel(r), c = CosKernel(r);
    // Tangent repeats every pi, so only the quadrant's low bit matters: tan(pi/2 + r) = -cos r /
    // sin r.
    return (q & 1) ? -c / s : s / c;
}

double Atan(double x) {
    if (std::isnan(x)) return x;
    const double ax = std::fabs(x);
    if (ax < 0x1p-27) return x;
    // Outside the first interval, atan(ax) = atan(c) + atan((ax - c) / (1 + c·ax)), with c the
    // table point for id. For ax = 1 that makes t = 0 and the result pi/4. The reduction keeps |t|
    // below 0.4375, where the polynomial is used.
    int id = -1;
    double t = ax;
    if (ax >= 2.4375) {
        id = 3;
        t = -1.0 / ax;
    } else if (ax >= 1.1875) {
        id = 2;
        t = (ax - 1.5) / (1.0 + 1.5 * ax);
    } else if (ax >= 0.6875) {
        id = 1;
        t = (ax - 1.0) / (ax + 1.0);
    } else if (ax >= 0.4375) {
        id = 0;
        t = (2.0 * ax - 1.0) / (2.0 + ax);
    }
    const double z = t * t;
    const double w = z * z;
    const double s1 = z * (3.33333333333329318027e-01 +
                           w * (1.42857142725034663711e-01 +
                                w * (9.09088713343650656196e-02 +
                                     w * (6.66107313738753120669e-02 +
                                          w * (4.97687799461593236017e-02 + w * 1.62858201153657823623e-02)))));
    const double s2 = w * (-1.99999999998764832476e-01 +
                           w * (-1.11111104054623557880e-01 +
                                w * (-7.69187620504482999495e-02 +
                                     w * (-5.83357013379057348645e-02 + w * -3.65315727442169155270e-02))));
    double result;
    if (id < 0) {
        result = t - t * (s1 + s2);
    } else {
        // Small terms are combined first and meet the large table value last, so the low part
        // still counts.
        result = kAtanHi[id] - ((t * (s1 + s2) - kAtanLo[id]) - t);
    }
    return x < 0 ? -result : result;
}

double Atan2(double y, double x) {
    // The sum passes the NaN on.
    if (std::isnan(x) || std::isnan(y)) return x + y;
    // signbit, unlike y < 0, also tells -0 from +0.
    const bool yNegative = std::signbit(y);
    if (y == 0) {
        // atan2(+-0, +0 or positive) = +-0; atan2(+-0, -0 or negative) = +-pi.
        if (!std::signbit(x)) return y;
        return yNegative ? -kPiHi - kPiLo : kPiHi + kPiLo;
    }
    if (x == 0) return yNegative ? -kPio2 : kPio2;
    if (std::isinf(x)) {
        double a;
        if (std::isinf(y)) {
            a = x > 0 ? 0.5 * kPio2 : 1.5 * kPio2;
        } else {
            a = x > 0 ? 0.0 : kPiHi + kPiLo;
        }
        return yNegative ? -a : a;
    }
    if (std::isinf(y)) return yNegative ? -kPio2 : kPio2;
    const double a = Atan(std::fabs(y / x));
    // The angle is found in the first quadrant and then reflected: (y, x) = (1, -1) gives pi -
    // pi/4. kPiLo is taken from a first, since added to kPiHi alone it would round away.
    const double angle = x > 0 ? a : kPiHi - (a - kPiLo);
    return yNegative ? -angle : angle;
}

double Asin(double x) {
    // Written as a negated <= so that NaN is caught too.
    if (!(std::fabs(x) <= 1.0)) return kNaN;
    // The factored form avoids the cancellation that 1 - x² suffers near ±1.
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    if (!(std::fabs(x) <= 1.0)) return kNaN;
    // Asin's arguments swapped; x = -1 becomes Atan2(0, -1), which is pi.
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

}  // namespace Trig

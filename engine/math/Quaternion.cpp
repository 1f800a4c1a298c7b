/*
 * Rotation maths on x, y, z, w quaternions: composing, building from angles or directions,
 * blending and converting back to Euler angles. LookRotation builds an orthonormal basis and hands
 * it to FromBasis, falling back to FromToRotation when the up vector gives no usable side axis.
 * RotateTowards measures with Angle and steps with SlerpUnclamped. Rotating a vector and
 * eulerAngles both assume unit length, which the builders and blends establish by dividing by the
 * length, except Euler, whose formula gives it directly.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/FormatFixed.h"

namespace engine {

namespace {

// Euler components come back in [-0.00573, 359.99427]: the wrap points sit 0.0001 rad below 0 and
// below 360, so values within that margin are left as they are.
float MakePositive(float degrees) {
    const float negativeFlip = -0.0001f * Mathf::Rad2Deg;
    const float positiveFlip = 360.0f + negativeFlip;
    // One correction is enough, because eulerAngles passes in angles between -180 and 180: -90
    // becomes 270.
    if (degrees < negativeFlip) return degrees + 360.0f;
    if (degrees > positiveFlip) return degrees - 360.0f;
    return degrees;
}

// Above this |sin pitch| (about 87.4 degrees) yaw and roll can no longer be told apart reliably.
constexpr float kGimbalSinPitch = 0.999f;

}  // namespace

// Applies b first, then a, so the order matters. The result is not renormalised; rounding drift in
// long chains of products stays until Normalize is called.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 p) {
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    // These are the rows of the rotation matrix times p. For a quarter turn about z, zz and wz are
    // both 1, so (1, 0, 0) becomes (0, 1, 0). Matrix4x4::Rotate and eulerAngles repeat these terms
    // and must change together with them.
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const float sx = Mathf::Sin(hx), cx = Mathf::Cos(hx);
    const float sy = Mathf::Sin(hy), cy = Mathf::Cos(hy);
    const float sz = Mathf::Sin(hz), cz = Mathf::Cos(hz);
    // The expanded product qy * qx * qz: the turn about z comes first, then x, then y. eulerAngles
    // inverts exactly this order.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const float mag = axis.magnitude();
    if (mag <= 0.000001f) return identity;
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    // Dividing by the axis length here means the axis need not be normalised; the w component does
    // not depend on it.
    const float s = Mathf::Sin(half) / mag;
    return {s * axis.x, s * axis.y, s * axis.z, Mathf::Cos(half)};
}

Quaternion Quaternion::FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    // Rotation matrix with the basis vectors as columns: m[row][col].
    const float m[3][3] = {{right.x, up.x, forward.x}, {right.y, up.y, forward.y}, {right.z, up.z, forward.z}};
    float q[4];  // x, y, z, w
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // The trace of a rotation is 4w^2 - 1, so a positive one means |w| > 0.5 and the division by
    // root below is well conditioned. The basis must be orthonormal and not mirrored.
    if (trace > 0.0f) {
        float root = Mathf::Sqrt(trace + 1.0f);  // 2w
        q[3] = 0.5f * root;
        root = 0.5f / root;  // 1 / 4w
        q[0] = (m[2][1] - m[1][2]) * root;
        q[1] = (m[0][2] - m[2][0]) * root;
        q[2] = (m[1][0] - m[0][1]) * root;
    } else {
        // Start from the largest diagonal element for numerical stability.
        const int next[3] = {1, 2, 0};
        int i = 0;
        if (m[1][1] > m[0][0]) i = 1;
        if (m[2][2] > m[i][i]) i = 2;
        // j and k follow i cyclically, which keeps the signs of the differences right. A half turn
        // about y has the diagonal -1, 1, -1: i = 1, root = 2, and the result is (0, 1, 0, 0).
        const int j = next[i];
        const int k = next[j];
        float root = Mathf::Sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        q[i] = 0.5f * root;
        root = 0.5f / root;
        q[3] = (m[k][j] - m[j][k]) * root;
        q[j] = (m[j][i] + m[i][j]) * root;
        q[k] = (m[k][i] + m[i][k]) * root;
    }
    return Normalize({q[0], q[1], q[2], q[3]});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const float forwardMag = forward.magnitude();
    if (forwardMag < Vector3::kEpsilon) return identity;
    const Vector3 z = forward / forwardMag;
    Vector3 x = Vector3::Cross(upwards, z);
    const float rightMag = x.magnitude();
    // forward is parallel to upwards, or upwards is close to zero, so the roll is undetermined;
    // the shortest turn from the forward axis is used.
    if (rightMag < Vector3::kEpsilon) return FromToRotation(Vector3::forward, z);
    x /= rightMag;
    // z and x are perpendicular unit vectors, so their cross product needs no normalising. It
    // replaces upwards, which may be tilted against forward.
    return FromBasis(x, Vector3::Cross(z, x), z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    // In double: the half-angle form loses precision as the vectors approach opposite.
    const double fm = std::sqrt(double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z);
    const double tm = std::sqrt(double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z);
    if (fm < Vector3::kEpsilon || tm < Vector3::kEpsilon) return identity;
    const double f[3] = {from.x / fm, from.y / fm, from.z / fm};
    const double t[3] = {to.x / tm, to.y / tm, to.z / tm};
    const double dot = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
    double q[4];
    if (dot < -1.0 + 1e-12) {
        // Opposite: half turn about the axis perpendicular to `from` and to the coordinate axis
        // it is least aligned with.
        const double ax = std::fabs(f[0]), ay = std::fabs(f[1]), az = std::fabs(f[2]);
        // The mixed < and <= settle ties so that exactly one entry is 1. For f = (0, 0, 1) x and y
        // tie, x is taken, and the half turn is about (0, 1, 0).
        const double other[3] = {ax <= ay && ax <= az ? 1.0 : 0.0, ay < ax && ay <= az ? 1.0 : 0.0,
                                 az < ax && az < ay ? 1.0 : 0.0};
        q[0] = f[1] * other[2] - f[2] * other[1];
        q[1] = f[2] * other[0] - f[0] * other[2];
        q[2] = f[0] * other[1] - f[1] * other[0];
        q[3] = 0.0;
    } else {
        // The cross product has length sin(angle) and w is 1 + cos(angle); normalising leaves the
        // sine and cosine of half the angle. At 90 degrees both are 1 and become 0.7071.
        q[0] = f[1] * t[2] - f[2] * t[1];
        q[1] = f[2] * t[0] - f[0] * t[2];
        q[2] = f[0] * t[1] - f[1] * t[0];
        q[3] = 1.0 + dot;
    }
    const double mag = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return {float(q[0] / mag), float(q[1] / mag), float(q[2] / mag), float(q[3] / mag)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as the same rotation, and the limit keeps rounding from
    // pushing Acos outside its domain.
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // Tiny differences give exactly 0, which RotateTowards tests for.
    if (dot > 1.0f - kEpsilon) return 0.0f;
    return Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Negating b keeps its rotation but makes the blend take the shorter way.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    double sign = 1.0;
    // Same short-way choice as in LerpUnclamped, carried in the weight of b, so t = 1 can return
    // -b, which is the same rotation.
    if (dot < 0.0) {
        dot = -dot;
        sign = -1.0;
    }
    double wa = 1.0 - t;
    double wb = sign * t;
    // Nearly parallel: sin(theta) vanishes, and the linear blend is exact enough.
    if (dot < 1.0 - 1e-9) {
        const double theta = std::acos(dot);
        const double s = std::sin(theta);
        // These weights turn at a constant rate in t; they divide by sin(theta), hence the limit
        // on dot above.
        wa = std::sin((1.0 - t) * theta) / s;
        wb = sign * std::sin(t * theta) / s;
    }
    const double q[4] = {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const double mag = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (mag < Mathf::Epsilon) return identity;
    return {float(q[0] / mag), float(q[1] / mag), float(q[2] / mag), float(q[3] / mag)};
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero. Otherwise 30 degrees of a 90 degree gap gives t = 1/3, steps beyond
    // the gap stop at 1, and a negative maxDegreesDelta turns away from the goal.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float mag = Mathf::Sqrt(Dot(q, q));
    // Dot works in float, so components around 1e-23 square to zero and also end up as identity.
    if (mag < Mathf::Epsilon) return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Vector3 Quaternion::eulerAngles() const {
    // Entries of the rotation matrix, computed exactly as operator*(Quaternion, Vector3) does.
    const float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f;
    const float xx = x * x2, yy = y * y2, zz = z * z2;
    const float xy = x * y2, xz = x * z2, yz = y * z2;
    const float wx = w * x2, wy = w * y2, wz = w * z2;
    const float m12 = yz - wx;  // -sin(pitch)

    float pitch, yaw, roll;  // degrees
    // Here only a combination of yaw and roll is determined, so roll is set to 0 and yaw takes all
    // of it: Euler(90, 30, 10) comes back as about (90, 20, 0).
    if (Mathf::Abs(m12) >= kGimbalSinPitch) {
        const float up = m12 < 0.0f ? 1.0f : -1.0f;  // +1 looking straight down
        const float m01 = xy - wz;
        const float m00 = 1.0f - (yy + zz);
        pitch = 90.0f * up;
        yaw = Mathf::Atan2(up * m01, m00) * Mathf::Rad2Deg;
        roll = 0.0f;
    } else {
        pitch = Mathf::Asin(Mathf::Clamp(-m12, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        // Both Atan2 arguments carry the factor cos(pitch), which is positive in this branch and
        // cancels out. The same holds for roll.
        yaw = Mathf::Atan2(xz + wy, 1.0f - (xx + yy)) * Mathf::Rad2Deg;
        roll = Mathf::Atan2(xy + wz, 1.0f - (xx + zz)) * Mathf::Rad2Deg;
    }
    return {MakePositive(pitch), MakePositive(yaw), MakePositive(roll)};
}

std::string Quaternion::ToString() const {
    return "(" + FormatFixed(x, 5) + ", " + FormatFixed(y, 5) + ", " + FormatFixed(z, 5) + ", " + FormatFixed(w, 5) +
           ")";
}

}  // namespace engine

/*
 * Builds, combines, inverts and takes apart 4x4 transforms for column vectors. Rotate supplies the
 * 3x3 part, TRS scales its columns and adds the translation, and LookAt is TRS with a computed
 * rotation; lossyScale and rotation undo TRS by reading the columns back. The determinant and the
 * inverse share one set of 2x2 minors computed in double, so that only the final results are
 * rounded to float.
 */
#include "engine/math/Matrix4x4.h"

#include <cassert>
#include <cmath>

#include "engine/math/FormatFixed.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
    // Scaling the columns of the rotation equals rotation * scale, so the scale acts along the
    // object's own axes. Rotate has already set the bottom row to 0, 0, 0, 1.
    Matrix4x4 r = Rotate(rot);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = pos.x;
    r(1, 3) = pos.y;
    r(2, 3) = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 r = identity;
    r(0, 3) = v.x;
    r(1, 3) = v.y;
    r(2, 3) = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The same products as operator*(Quaternion, Vector3), so MultiplyVector agrees bit for bit.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // Each Vector4 is a column, so the entries read transposed here: the first one is where the x
    // axis ends up. q must have unit length, since nothing here divides by its norm.
    return {Vector4{1.0f - (yy + zz), xy + wz, xz - wy, 0.0f}, Vector4{xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f},
            Vector4{xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}};
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    return {Vector4{v.x, 0, 0, 0}, Vector4{0, v.y, 0, 0}, Vector4{0, 0, v.z, 0}, Vector4{0, 0, 0, 1}};
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    const float f = 1.0f / Mathf::Tan(fovDeg * 0.5f * Mathf::Deg2Rad);
    const float deltaZ = zNear - zFar;
    Matrix4x4 r;
    // The remaining entries stay 0 from the default constructor. With zNear = 1 and zFar = 3 the
    // depth row is -2 and -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w = 3, so depth
    // runs from -1 to 1.
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / deltaZ;
    r(2, 3) = 2.0f * zNear * zFar / deltaZ;
    // Puts -z into w, so the later divide shrinks things with distance.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = zFar - zNear;
    Matrix4x4 r = identity;
    // Maps each range to -1..1: with left = 0 and right = 800 the factor is 0.0025 and the offset
    // -1, so x = 400 lands on 0.
    r(0, 0) = 2.0f / dx;
    r(0, 3) = -(right + left) / dx;
    r(1, 1) = 2.0f / dy;
    r(1, 3) = -(top + bottom) / dy;
    r(2, 2) = -2.0f / dz;
    r(2, 3) = -(zFar + zNear) / dz;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // When from and to coincide, LookRotation returns identity and the result is a plain
    // translation.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

namespace {

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c) of a row-major matrix;
// the determinant and the adjugate are both built from them (Laplace expansion).
struct Minors {
    // Both sets run over the column pairs 01, 02, 03, 12, 13, 23 in that order. inverse() unpacks
    // the members by position, so their declaration order must not change.
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;

    explicit Minors(const double (&a)[4][4])
        : s0(a[0][0] * a[1][1] - a[1][0] * a[0][1]), s1(a[0][0] * a[1][2] - a[1][0] * a[0][2]),
          s2(a[0][0] * a[1][3] - a[1][0] * a[0][3]), s3(a[0][1] * a[1][2] - a[1][1] * a[0][2]),
          s4(a[0][1] * a[1][3] - a[1][1] * a[0][3]), s5(a[0][2] * a[1][3] - a[1][2] * a[0][3]),
          c0(a[2][0] * a[3][1] - a[3][0] * a[2][1]), c1(a[2][0] * a[3][2] - a[3][0] * a[2][2]),
          c2(a[2][0] * a[3][3] - a[3][0] * a[2][3]), c3(a[2][1] * a[3][2] - a[3][1] * a[2][2]),
          c4(a[2][1] * a[3][3] - a[3][1] * a[2][3]), c5(a[2][2] * a[3][3] - a[3][2] * a[2][3]) {}

    // Each top minor is paired with the bottom minor of the two other columns, such as s0 (columns
    // 0, 1) with c5 (columns 2, 3).
    double determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

// In double, so that small scales keep their precision through the adjugate.
void ToRowMajorDouble(const Matrix4x4& m, double (&a)[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = m(r, c);
}

}  // namespace

float Matrix4x4::determinant() const {
    double a[4][4];
    ToRowMajorDouble(*this, a);
    // Narrowing can lose tiny values: a uniform scale of 1e-16 has determinant 1e-48, which
    // becomes 0 as a float, while inverse() tests the double and still inverts it.
    return static_cast<float>(Minors(a).determinant());
}

Matrix4x4 Matrix4x4::inverse() const {
    double a[4][4];
    ToRowMajorDouble(*this, a);
    const Minors n(a);
    const double det = n.determinant();
    // isfinite also catches a NaN or infinite determinant. The zero test is exact, so a nearly
    // singular matrix is still inverted, with very large entries.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = n;
    const double inv = 1.0 / det;
    // The adjugate, already transposed, so it only needs scaling by 1 / det. Its left two columns
    // use the bottom minors c, its right two the top minors s.
    const double b[4][4] = {
        {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3), (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3),
         (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3), (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3)},
        {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1), (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1),
         (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1), (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1)},
        {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0), (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0),
         (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0), (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0)},
        {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0), (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0),
         (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0), (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0)},
    };
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = static_cast<float>(b[row][col] * inv);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Matrix4x4& a = *this;
    Vector3 r{a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
              a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
              a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    // The point must not lie where w is 0 (z = 0 under Perspective), as the reciprocal is then
    // infinite. For an affine matrix w is 1 and the result equals MultiplyPoint3x4.
    const float w = 1.0f / (a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3));
    return {r.x * w, r.y * w, r.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Vector4 Matrix4x4::GetColumn(int index) const {
    assert(index >= 0 && index < 4 && "Matrix4x4 column out of range");
    const float* c = m + index * 4;
    return {c[0], c[1], c[2], c[3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    assert(index >= 0 && index < 4 && "Matrix4x4 row out of range");
    // A row is spread through the storage with a stride of 4: row 1 is m[1], m[5], m[9], m[13].
    return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    assert(index >= 0 && index < 4 && "Matrix4x4 column out of range");
    for (int row = 0; row < 4; ++row) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    assert(index >= 0 && index < 4 && "Matrix4x4 row out of range");
    for (int col = 0; col < 4; ++col) (*this)(index, col) = row[col];
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    // A negative triple product means the axes have switched handedness. Which axis was flipped
    // cannot be recovered: a scale of (1, -2, 1) without rotation comes back as (-1, 2, 1).
    const float mirror = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
    return {x.magnitude() * mirror, y.magnitude(), z.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    const Vector3 scale = lossyScale();
    // A zero scale leaves that axis without a direction, and the divisions below would fail.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return Quaternion::identity;
    const Vector3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    // Dividing by the signed scale removes the mirroring, so FromBasis receives a proper rotation.
    // For the scale (1, -2, 1) the axes become -x, -y, z: a half turn about z that, combined with
    // (-1, 2, 1), rebuilds the matrix.
    return Quaternion::FromBasis(x / scale.x, y / scale.y, z / scale.z);
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

std::string Matrix4x4::ToString() const {
    std::string text;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) text += FormatFixed((*this)(row, col), 5) + (col < 3 ? "\t" : "\n");
    return text;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // The product applies b first, then a. Writing to a separate r keeps m = m * m correct.
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int col = 0; col < 4; ++col)
        if (!(a.GetColumn(col) == b.GetColumn(col))) return false;
    return true;
}

}  // namespace engine

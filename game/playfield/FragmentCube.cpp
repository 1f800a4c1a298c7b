/*
 * Throws out cubes that fly, slow down and shrink until their lifetime is over. Create gives each
 * cube a randomly varied velocity, size and lifetime, and LateUpdate derives the wanted scale from
 * its age. BuildMesh stands apart from this and only supplies the cube geometry.
 */
#include "game/playfield/FragmentCube.h"

#include <cmath>

#include "engine/core/Templates.h"
#include "game/playfield/ExRand.h"

namespace korvane {

std::vector<FragmentCube*> FragmentCube::Create(Vector3 p, Vector3 velosity, float range, float size, float lifetime,
                                                int count) {
    std::vector<FragmentCube*> cubes;
    for (int i = 0; i < count; ++i) {
        const Vector3 dir = ExRand::UV3();
        const float speed = ExRand::F(0.5f, 1.8f) * range;
        auto* cube = Templates::Instantiate("FragmentCube")->GetComponent<FragmentCube>();
        cube->velocity = {velosity.x + speed * dir.x, velosity.y + std::abs(dir.y * speed), velosity.z + speed * dir.z};
        // Starts two steps out, so the cubes do not all appear at the same point.
        cube->transform()->SetPosition(p + cube->velocity * 2.0f);
        cube->size = size * ExRand::F(0.7f, 1.5f);
        cube->lifetime = lifetime * ExRand::F(0.9f, 1.1f);
        cube->transform()->SetLocalScale(Vector3::one * cube->size);
        cubes.push_back(cube);
    }
    return cubes;
}

void FragmentCube::BuildMesh(Mesh& mesh) {
    mesh.Clear();
    // Four vertices per face, so that each face takes the whole texture.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // The edge must not be parallel to the normal, or the cross product would be zero; the
        // faces along y therefore use x.
        const Vector3 u = std::abs(n.y) > 0 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 v = Vector3::Cross(n, u);
        // Taken before the face's vertices are added, as its triangles count from here: the second
        // face starts at 4.
        const int base = static_cast<int>(mesh.vertices.size());
        const Vector3 c = n * 0.5f;
        mesh.vertices.insert(mesh.vertices.end(), {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f,
                                                   c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f});
        mesh.uv.insert(mesh.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void FragmentCube::LateUpdate() {
    time += Time::deltaTime();
    if (time >= lifetime) {
        Destroy(gameObject());
        return;
    }
    transform()->SetPosition(transform()->position() + velocity);
    // A lifetime of 0.5 seconds starts braking at 0.35.
    const bool braking = time >= lifetime * brakeShare;
    velocity *= braking ? 0.9f : 0.99f;
    // The wanted size falls evenly with age, half at half the lifetime, and drops from 30 % to 0
    // when braking starts.
    const float target = braking ? 0 : size * (1 - time / lifetime);
    const Vector3 s = transform()->localScale();
    // Closes half the gap each frame, which smooths that drop.
    transform()->SetLocalScale(s + (Vector3::one * target - s) * 0.5f);
}

}  // namespace korvane

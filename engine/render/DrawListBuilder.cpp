/*
 * Records passes and commands into a draw list whose vertex and index arrays are shared by all
 * passes. A command is a range of indices: its start is stored when it opens and its length when
 * it closes. The keys run parallel to the current pass's commands, and EndPass uses them to
 * reorder the commands without moving any geometry.
 */
#include "engine/render/DrawListBuilder.h"

#include <algorithm>
#include <numeric>

namespace engine {

DrawPass& DrawListBuilder::BeginPass(std::string name, PixelRect viewport, const Matrix4x4& viewProjection) {
    // Must come before the new pass is appended, because closing works on the last pass in the
    // list.
    CloseCommand();
    keys_.clear();
    DrawPass& pass = list_.passes.emplace_back();
    if (!list_.spareCommands.empty()) {
        pass.commands = std::move(list_.spareCommands.back());
        list_.spareCommands.pop_back();
    }
    pass.name = std::move(name);
    pass.viewport = viewport;
    std::copy_n(viewProjection.m, 16, pass.viewProjection.begin());
    return pass;
}

DrawCommand& DrawListBuilder::BeginCommand(DrawKind kind, BlendMode blend, std::shared_ptr<Texture> texture,
                                           std::string_view objectName, const DrawSortKey& key) {
    CloseCommand();
    DrawCommand& command = pass().commands.emplace_back();
    command.kind = kind;
    command.blend = blend;
    command.texture = std::move(texture);
    command.objectName = objectName;
    command.firstIndex = uint32_t(list_.indices.size());
    keys_.push_back(key);
    open_ = true;
    // The reference lives in a vector, so it is good only until the next command is added.
    return command;
}

void DrawListBuilder::CloseCommand() {
    if (!open_) return;
    DrawCommand& command = pass().commands.back();
    // A command opened at index 12 and closed at 18 draws 6 indices, or two triangles.
    command.indexCount = uint32_t(list_.indices.size()) - command.firstIndex;
    open_ = false;
}

void DrawListBuilder::AddQuad(const Vector3 (&corners)[4], float u0, float u1, float tTop, float tBottom, Color32 c) {
    const uint32_t a = AddVertex(corners[0], u0, tBottom, c);
    const uint32_t b = AddVertex(corners[1], u1, tBottom, c);
    const uint32_t d = AddVertex(corners[2], u1, tTop, c);
    const uint32_t e = AddVertex(corners[3], u0, tTop, c);
    AddTriangle(a, b, d);
    AddTriangle(a, d, e);
}

void DrawListBuilder::EndPass() {
    CloseCommand();
    std::vector<DrawCommand>& commands = pass().commands;
    // Scratch arrays kept from pass to pass: a frame sorts several passes of hundreds of commands.
    static thread_local std::vector<size_t> order;
    static thread_local std::vector<DrawCommand> sorted;
    order.resize(commands.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const DrawSortKey& a = keys_[x];
        const DrawSortKey& b = keys_[y];
        if (a.queue != b.queue) return a.queue < b.queue;
        // Calling opaque commands equal lets the stable sort keep their submission order. The
        // queues match by now, so testing one is enough.
        if (a.queue < 2500) return false;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    sorted.clear();
    sorted.reserve(commands.size());
    for (size_t i : order) sorted.push_back(std::move(commands[i]));
    // The pass takes the sorted array, and the scratch vector keeps the old storage for the next
    // pass.
    commands.swap(sorted);
    sorted.clear();
    keys_.clear();
}

}  // namespace engine

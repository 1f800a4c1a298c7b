/*
 * Turns the playfield's JSON scene file into a checked PlayGMXSceneData and keeps the result for
 * later callers. Loaded looks the path up in its own cache and calls Load on a miss; Load parses
 * the whole text first, then copies it section by section, with Vec3 and ColorOf checking the
 * compound values. Every fault leaves through Fail as one std::runtime_error that carries the
 * path, so no half-filled data is returned.
 */
#include "game/scenes/PlayGMXSceneData.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"

namespace korvane {

using nlohmann::json;

namespace {

// Being noreturn lets callers use it as a guard: the code after a failed check may rely on the
// checked condition.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::runtime_error("scene data " + path + ": " + what);
}

Vector3 Vec3(const json& j, const std::string& path, const std::string& what) {
    // The size is checked first because indexing a const json array past its end is undefined. An
    // element that is not a number throws a json exception, which Load turns into a Fail.
    if (!j.is_array() || j.size() != 3) Fail(path, what + " needs three numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Color ColorOf(const json& j, const std::string& path, const std::string& what) {
    if (!j.is_string()) Fail(path, what + " needs a colour text");
    auto c = Color::FromHex(j.get<std::string>());
    if (!c) Fail(path, what + " is not a colour: " + j.get<std::string>());
    return *c;
}

}  // namespace

PlayGMXSceneData PlayGMXSceneData::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, "cannot be read");
    json doc;
    // Broken JSON text is caught here, apart from the second try below, which handles missing keys
    // and wrong value types in a well-formed document.
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {
        Fail(path, e.what());
    }
    PlayGMXSceneData data;
    try {
        const json& grids = doc.at("grids");
        // Fail inside this try is not caught by the handler below: std::runtime_error is no
        // json::exception, so its message goes out unchanged.
        if (!grids.is_array() || grids.size() != GMXNotes::gmxGridCount) Fail(path, "needs twelve grids");
        for (size_t type = 0; type < grids.size(); ++type) {
            const json& g = grids[type];
            Grid& grid = data.grids[type];
            grid.name = g.at("name").get<std::string>();
            // The position in the file decides the GridType, so the name serves as a cross-check:
            // swapped or missing entries fail here instead of giving a layout another one's cells.
            if (grid.name != GMXNotes::GridTypeName(static_cast<GMXNotes::GridType>(type)))
                Fail(path, "grid " + std::to_string(type) + " must be " +
                               std::string(GMXNotes::GridTypeName(static_cast<GMXNotes::GridType>(type))));
            const json& cells = g.at("cells");
            if (!cells.is_array() || cells.size() != GMXNotes::gmxGridCount)
                Fail(path, grid.name + " needs twelve cells");
            for (size_t i = 0; i < cells.size(); ++i) grid.cells[i] = Vec3(cells[i], path, grid.name + " cell");
            const json& camera = g.at("camera");
            // Only x and y are read, so a third number in the position is accepted and ignored.
            grid.cameraPosition = {camera.at("position").at(0).get<float>(), camera.at("position").at(1).get<float>()};
            grid.cameraEuler = Vec3(camera.at("euler"), path, grid.name + " camera");
        }
        const json& camera = doc.at("camera");
        data.fieldOfView = camera.at("fieldOfView").get<float>();
        data.rate9_19Z = camera.at("rate9_19Z").get<float>();
        data.rate3_4Z = camera.at("rate3_4Z").get<float>();
        data.aspectMin = camera.at("aspectMin").get<float>();
        data.aspectMax = camera.at("aspectMax").get<float>();
        data.background = ColorOf(camera.at("background"), path, "camera background");
        const json& floor = doc.at("floor");
        data.floorY = floor.at("y").get<float>();
        data.floorOneSize = floor.at("oneSize").get<float>();
        data.floorLaneX = floor.at("laneX").get<std::vector<float>>();
        data.floorNear = floor.at("near").get<float>();
        data.floorFar = floor.at("far").get<float>();
        data.floorLineColor = ColorOf(floor.at("lineColor"), path, "floor lineColor");
        data.floorLineWidth = floor.at("lineWidth").get<float>();
        const json& ground = doc.at("ground");
        data.groundPosition = Vec3(ground.at("position"), path, "ground position");
        data.groundScale = Vec3(ground.at("scale"), path, "ground scale");
        const json& beams = doc.at("beams");
        data.beamUnit = beams.at("unit").get<float>();
        data.beamHalfLength = beams.at("halfLength").get<float>();
        data.beamWidth = beams.at("width").get<float>();
        for (const json& c : beams.at("colors")) data.beamColors.push_back(ColorOf(c, path, "beam color"));
        const json& cell = doc.at("cell");
        data.cellSize = cell.at("size").get<float>();
        data.cellColor = ColorOf(cell.at("color"), path, "cell color");
        data.cellGlowColor = ColorOf(cell.at("glowColor"), path, "cell glowColor");
        const json& notes = doc.at("notes");
        data.noteSize = notes.at("size").get<float>();
        data.shadowColor = ColorOf(notes.at("shadowColor"), path, "shadowColor");
        // The section mixes settings with colours: "size" and "shadowColor" lack the prefix and
        // are skipped, while each key that starts with "GMXNote" becomes a map entry under its
        // full name.
        for (const auto& [key, value] : notes.items())
            if (key.rfind("GMXNote", 0) == 0) data.noteColors[key] = ColorOf(value, path, key);
    } catch (const json::exception& e) {
        Fail(path, e.what());
    }
    return data;
}

const PlayGMXSceneData& PlayGMXSceneData::Loaded() {
    // Keyed by path, so a changed assets folder gets its own entry. Map nodes do not move, which
    // keeps references handed out earlier valid. If Load throws, nothing is stored and the next
    // call reads the file again.
    static std::map<std::string, PlayGMXSceneData> loaded;
    const std::string path = Application::assetsPath() + "/scenes/PlayGMXScene.json";
    auto found = loaded.find(path);
    if (found == loaded.end()) found = loaded.emplace(path, Load(path)).first;
    return found->second;
}

}  // namespace korvane

#pragma once
#include <string>

#include "engine/app/Application.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

// A temporary data folder with the application initialised on it and the save store forgotten,
// as at the start of a fresh install; the store is forgotten again at the end.
class FreshSaveStore {
public:
    FreshSaveStore() { Initialize(); }
    ~FreshSaveStore() { EJSaveData::ResetForTests(); }
    FreshSaveStore(const FreshSaveStore&) = delete;
    FreshSaveStore& operator=(const FreshSaveStore&) = delete;

    // A new process on the same folder: the files and preferences stay, memory is forgotten.
    void Restart() { Initialize(); }

    const TempDir& dir() const { return dir_; }
    std::string saveFilePath() const {
        return engine::Application::persistentDataPath() + "/" + engine::Application::companyName() + "." +
               engine::Application::productName() + ".data.json";
    }

private:
    void Initialize() {
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir_.str();
        options.headless = true;
        engine::Application::Initialize(options);
    }

    TempDir dir_;
};

}  // namespace korvane::test

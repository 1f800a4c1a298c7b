/*
 * Reads an image address from the layout, then deactivates the element in Awake, so the address
 * stays plain data.
 */
#include "game/services/UrlRawImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layouts.h"

namespace korvane {

void UrlRawImage::Register() {
    Layouts::RegisterComponent<UrlRawImage>("UrlRawImage").Configure([](UrlRawImage& self, const nlohmann::json& j) {
        self.url = j.value("url", std::string());
    });
}

void UrlRawImage::Awake() { gameObject()->SetActive(false); }

}  // namespace korvane

// The engine's readers of the C# text formats, which every data file goes through.
#include <cstdint>

#include "engine/core/Base64.h"
#include "engine/core/Guid.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/NumberText.h"
#include "engine/core/TextUtil.h"
#include "engine/core/TimeSpan.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = korvane::fuzz::AsText(data, size);
    // A parsed integer must survive being formatted and parsed again.
    if (const auto value = NumberText::ParseInt(text)) {
        if (NumberText::ParseInt(NumberText::FormatInt(*value)) != value) __builtin_trap();
    }
    if (const auto value = NumberText::ParseFloat(text)) {
        NumberText::FormatG7(*value);
        // The input length chooses the second argument, from 0 to 7: 13 bytes give 5.
        NumberText::FormatFixed(*value, static_cast<int>(size % 8));
        NumberText::FormatSigned(*value);
    }
    if (const auto bytes = Base64::Decode(text)) {
        // The decoded bytes are compared, not the text, so an accepted spelling that Encode would
        // write differently does not trap.
        if (Base64::Decode(Base64::Encode(*bytes)) != bytes) __builtin_trap();
    }
    if (const auto span = TimeSpan::ParseXmlDuration(text)) span->ToString();
    Guid::Parse(text);
    TextUtil::Trim(text);
    TextUtil::IsNullOrWhiteSpace(text);
    // Whatever bytes come in, the sanitised text must be valid UTF-8.
    const std::string sanitized = TextUtil::SanitizeUtf8(text);
    if (!TextUtil::IsValidUtf8(sanitized)) __builtin_trap();
    // Dump only has to get through each record Parse accepts; its text is not compared.
    if (const auto json = JsonRecord::Parse(text)) JsonRecord::Dump(*json);
    return 0;
}

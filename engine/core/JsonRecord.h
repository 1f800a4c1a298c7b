#pragma once
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// A record is a plain struct that lists its members once, in declaration order:
//
//     struct VideoConfig {
//         std::string vid;
//         float sec = 0;
//         template<class Self, class Visit> static void Fields(Self& self, Visit&& visit) {
//             visit("vid", self.vid);
//             visit("sec", self.sec);
//         }
//     };
//
// Members may be bool, integers, enumerations (as their integer value), float, double,
// std::string, other records, std::vector and std::optional of these.
template<class T>
concept JsonRecordType = requires(T& record) {
    T::Fields(record, [](const char*, auto&) {});
};

// Reads and writes records as compact JSON with the members in declaration order. A float is
// written as the shortest decimal that reads back as the same float (0.1f as 0.1) and an integral
// one keeps a ".0"; an empty optional is written as its type's default ("" or []). Reading
// ignores unknown members; a member that is missing, null or of the wrong type keeps the value
// the record had, so a new record keeps its declared defaults. Nothing here throws on bad input.
class JsonRecord {
public:
    template<JsonRecordType T>
    static Json ToJson(const T& record) {
        return ToValue(record);
    }

    template<JsonRecordType T>
    static std::string ToText(const T& record) {
        return Dump(ToValue(record));
    }

    // A new record read from JSON text, or none when the text is not a JSON object.
    template<JsonRecordType T>
    static std::optional<T> FromText(std::string_view text) {
        std::optional<Json> json = Parse(text);
        if (!json || !json->is_object()) return std::nullopt;
        T record{};
        ReadValue(*json, record);
        return record;
    }

    // Overwrites the members of `record` that the JSON object holds; false when it is no object.
    template<JsonRecordType T>
    static bool Read(const Json& json, T& record) {
        return ReadValue(json, record);
    }

    // Compact text; invalid UTF-8 in strings is written as U+FFFD instead of failing.
    static std::string Dump(const Json& json);
    // The parsed document, or none when the text is not one whole JSON value.
    static std::optional<Json> Parse(std::string_view text);
    // The double whose shortest text is the float's shortest text, so it prints as 0.1, not
    // 0.10000000149011612.
    static double FloatAsJsonNumber(float value);

    template<class V>
    static Json ToValue(const V& value) {
        if constexpr (JsonRecordType<V>) {
            Json object = Json::object();
            V::Fields(value, [&object](const char* name, const auto& member) { object[name] = ToValue(member); });
            return object;
        } else if constexpr (std::is_same_v<V, bool>) {
            return value;
        } else if constexpr (std::is_enum_v<V>) {
            return static_cast<std::underlying_type_t<V>>(value);
        } else if constexpr (std::is_same_v<V, float>) {
            return std::isfinite(value) ? Json(FloatAsJsonNumber(value)) : Json(0.0);
        } else if constexpr (std::is_floating_point_v<V>) {
            return std::isfinite(value) ? Json(value) : Json(0.0);
        } else if constexpr (std::is_integral_v<V>) {
            return value;
        } else if constexpr (std::is_same_v<V, std::string>) {
            return value;
        } else if constexpr (IsVector<V>::value) {
            Json array = Json::array();
            for (const auto& element : value) array.push_back(ToValue(element));
            return array;
        } else if constexpr (IsOptional<V>::value) {
            return value ? ToValue(*value) : ToValue(typename V::value_type{});
        } else {
            static_assert(sizeof(V) == 0, "this member type cannot be written as JSON");
        }
    }

    // Reads `json` into `value`; false (and `value` unchanged) when the JSON has another type.
    template<class V>
    static bool ReadValue(const Json& json, V& value) {
        if constexpr (JsonRecordType<V>) {
            if (!json.is_object()) return false;
            V::Fields(value, [&json](const char* name, auto& member) {
                const auto found = json.find(name);
                if (found != json.end() && !found->is_null()) ReadValue(*found, member);
            });
            return true;
        } else if constexpr (std::is_same_v<V, bool>) {
            if (!json.is_boolean()) return false;
            value = json.get<bool>();
            return true;
        } else if constexpr (std::is_enum_v<V>) {
            std::underlying_type_t<V> raw{};
            if (!ReadValue(json, raw)) return false;
            value = static_cast<V>(raw);
            return true;
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!json.is_number()) return false;
            const V read = static_cast<V>(json.get<double>());
            if (!std::isfinite(read)) return false;
            value = read;
            return true;
        } else if constexpr (std::is_integral_v<V>) {
            return ReadInteger(json, value);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!json.is_string()) return false;
            value = json.get_ref<const std::string&>();
            return true;
        } else if constexpr (IsVector<V>::value) {
            if (!json.is_array()) return false;
            V elements;
            elements.reserve(json.size());
            for (const auto& element : json) {
                typename V::value_type item{};
                if (!ReadValue(element, item)) return false;
                elements.push_back(std::move(item));
            }
            value = std::move(elements);
            return true;
        } else if constexpr (IsOptional<V>::value) {
            typename V::value_type item{};
            if (!ReadValue(json, item)) return false;
            value = std::move(item);
            return true;
        } else {
            static_assert(sizeof(V) == 0, "this member type cannot be read from JSON");
        }
    }

private:
    template<class V>
    struct IsVector : std::false_type {};
    template<class E, class A>
    struct IsVector<std::vector<E, A>> : std::true_type {};
    template<class V>
    struct IsOptional : std::false_type {};
    template<class E>
    struct IsOptional<std::optional<E>> : std::true_type {};

    // Whole numbers in range; a fractional number is truncated toward zero when in range.
    template<class I>
    static bool ReadInteger(const Json& json, I& value) {
        using Limits = std::numeric_limits<I>;
        if (json.is_number_unsigned()) {
            const auto read = json.get<uint64_t>();
            if (read > static_cast<uint64_t>(Limits::max())) return false;
            value = static_cast<I>(read);
            return true;
        }
        if (json.is_number_integer()) {
            const auto read = json.get<int64_t>();
            if (read < static_cast<int64_t>(Limits::min()) ||
                (read > 0 && static_cast<uint64_t>(read) > static_cast<uint64_t>(Limits::max())))
                return false;
            value = static_cast<I>(read);
            return true;
        }
        if (json.is_number_float()) {
            const double read = std::trunc(json.get<double>());
            // 2^digits is the first whole number above the range and exact as a double.
            const double above = std::ldexp(1.0, Limits::digits);
            if (!(read >= static_cast<double>(Limits::min()) && read < above)) return false;
            value = static_cast<I>(read);
            return true;
        }
        return false;
    }
};

}  // namespace engine

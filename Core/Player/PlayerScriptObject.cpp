/*
 * Serves the read-only properties scripts see on the player object. A script finds a property by
 * index through GetPropertyInfo, and the id it gets back selects the source in GetProperty: the
 * host's information object, fixed text, the operating system or the frame statistics. SetSources
 * may run on another thread than the reads, so the host object is guarded by a lock and the
 * statistics pointer is atomic. When a source is missing, the value is left as the caller passed
 * it.
 */
#include "Core/Player/PlayerScriptObject.h"

#include "Core/Controller/FrameStatistics.h"
#include "Platform/System/OperatingSystem.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The values are both property ids and row numbers in kProperties, so the two must stay in the
// same order.
enum PlayerProperty : int32_t {
    kContainerName = 0,
    kContainerVersion = 1,
    kContainer = 2,
    kVersion = 3,
    kPlatform = 4,
    kPlatformVersion = 5,
    kFrameRate = 6,
    kAverageFrameRate = 7,
    kFrameTime = 8,
    kAverageFrameTime = 9,
    kTotalFrames = 10,
};

struct PropertyRow {
    const char16_t* name;
    ScriptVariant::Type type;
};

constexpr PropertyRow kProperties[PlayerScriptObject::kPropertyCount] = {
    {u"containerName", ScriptVariant::kString}, {u"containerVersion", ScriptVariant::kString},
    {u"container", ScriptVariant::kObject},     {u"version", ScriptVariant::kString},
    {u"platform", ScriptVariant::kString},      {u"platformVersion", ScriptVariant::kString},
    {u"frameRate", ScriptVariant::kLong},       {u"avgFrameRate", ScriptVariant::kFloat},
    {u"frameTime", ScriptVariant::kLong},       {u"avgFrameTime", ScriptVariant::kFloat},
    {u"totalFrames", ScriptVariant::kLong},
};

// Each byte becomes one UTF-16 unit with no decoding, which keeps ASCII text as it is. The text
// ends at the first zero character.
WideString Widened(const std::string& text)
{
    return WideString(std::u16string(text.begin(), text.end()).c_str());
}

// The system as the kernel names it; never a system this is not.
WideString PlatformText(bool release)
{
    // When the version cannot be read, the name becomes "Unknown" but the release stays empty.
    OperatingSystemVersion version;
    if (!ReadOperatingSystemVersion(version))
        return release ? WideString() : WideString(u"Unknown");
    return Widened(release ? version.release : version.name);
}

// One decimal, with a point whatever the locale.
WideString OneDecimal(float number)
{
    if (!std::isfinite(number))
        return WideString();
    // The longest finite float takes 42 characters here: a sign, 39 digits, the point and one
    // decimal. It always fits, so the error code needs no check. 2.0f gives "2.0".
    std::array<char, 64> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed, 1);
    return Widened(std::string(digits.data(), written.ptr));
}

}  // namespace

void CopyScriptableName(const char16_t* text, int32_t capacity, char16_t* buffer) noexcept
{
    if (!buffer || capacity <= 0)
        return;
    // Stops one short of the capacity to leave room for the terminator: "player" with capacity 4
    // becomes "pla". A null text gives an empty string.
    int32_t i = 0;
    for (; text && text[i] != u'\0' && i < capacity - 1; ++i)
        buffer[i] = text[i];
    buffer[i] = u'\0';
}

void PlayerScriptObject::SetSources(std::shared_ptr<IScriptableObject> hostInfo, const FrameStatistics* statistics)
{
    {
        std::lock_guard hold(hostInfoLock_);
        // Scripts may still hold a plain pointer to the former object, so it is kept, not
        // released, even when the new one is null. Setting the same object again adds nothing to
        // the list.
        if (hostInfo_ && hostInfo_ != hostInfo)
            earlierHostInfos_.push_back(std::move(hostInfo_));
        hostInfo_ = std::move(hostInfo);
    }
    statistics_ = statistics;
}

std::shared_ptr<IScriptableObject> PlayerScriptObject::HostInfo() const
{
    std::lock_guard hold(hostInfoLock_);
    return hostInfo_;
}

void PlayerScriptObject::GetName(int32_t capacity, char16_t* buffer)
{
    CopyScriptableName(u"player", capacity, buffer);
}

bool PlayerScriptObject::GetPropertyInfo(int32_t index, int32_t capacity, char16_t* name, int32_t* valueType,
                                         bool* readOnly, int32_t* id)
{
    // The read-only flag and the id are written even for an index out of range; the name and type
    // are not. Any of the output pointers may be null.
    if (readOnly)
        *readOnly = true;
    if (id)
        *id = index;
    if (index < 0 || index >= kPropertyCount)
        return false;
    CopyScriptableName(kProperties[index].name, capacity, name);
    if (valueType)
        *valueType = kProperties[index].type;
    return true;
}

void PlayerScriptObject::GetProperty(int32_t id, ScriptVariant& value)
{
    switch (id) {
    case kContainerName:
    case kContainerVersion:
    case kContainer: GetContainerProperty(id, value); break;
    case kVersion: value.SetString(u"2.0"); break;
    case kPlatform: value.SetString(PlatformText(false)); break;
    case kPlatformVersion: value.SetString(PlatformText(true)); break;
    // Ids that no case knows end here too, and GetStatistic leaves their value alone.
    default: GetStatistic(id, value); break;
    }
}

void PlayerScriptObject::GetContainerProperty(int32_t id, ScriptVariant& value)
{
    // The local reference keeps the object alive through the calls below without holding the lock
    // while host code runs.
    const std::shared_ptr<IScriptableObject> hostInfo = HostInfo();
    if (!hostInfo)
        return;
    if (id == kContainer) {
        // Hands over a plain pointer, which is why SetSources keeps earlier objects.
        value.SetObject(hostInfo.get());
    } else if (id == kContainerVersion) {
        value.SetString(OneDecimal(hostInfo->GetVersion()));
    } else {
        std::array<char16_t, kNameCapacity> name{};
        hostInfo->GetName(static_cast<int32_t>(name.size()), name.data());
        // Ends the text even if the host filled the whole buffer without a terminator.
        name.back() = u'\0';
        value.SetString(WideString(name.data()));
    }
}

void PlayerScriptObject::GetStatistic(int32_t id, ScriptVariant& value) const
{
    // Loaded once, so the null check and the read use the same pointer even if SetSources runs in
    // between.
    const FrameStatistics* statistics = statistics_.load();
    if (!statistics)
        return;
    switch (id) {
    case kFrameRate: value.SetLong(statistics->frameRate.load()); break;
    case kAverageFrameRate: value.SetFloat(statistics->averageFrameRate.load()); break;
    case kFrameTime: value.SetLong(statistics->frameTime.load()); break;
    case kAverageFrameTime: value.SetFloat(statistics->averageFrameTime.load()); break;
    case kTotalFrames: value.SetLong(statistics->frameCount.load()); break;
    default: break;
    }
}

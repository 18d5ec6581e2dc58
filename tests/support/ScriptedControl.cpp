/*
 * Builds a real control around a scripted player and replaces its ways out to the system with
 * callbacks that record. Launches and desktop addresses land in the public lists, and the launcher
 * answers with launchStarts as it stands at that moment. The callbacks hold this object, so the
 * destructor closes and destroys the control while the lists still exist.
 */
#include "tests/support/ScriptedControl.h"

#include "Common/Code/Utf8.h"
#include "tests/support/UiThreadPump.h"

#include <algorithm>

ScriptedControl::ScriptedControl(bool driverLacksFeatures)
{
    TuvikClientOptions options;
    options.makePlayer = [this](bool) -> IPlayer* {
        player_ = new ScriptedPlayer;
        return player_;
    };
    options.openWithDesktop = [this](const std::u16string& url) {
        desktopUrls.push_back(Utf16ToUtf8Lossy(url));
        return true;
    };
    options.libraryDirectory = "/opt/tuvik";
    options.face.launcher = [this](const std::string& program, const std::vector<std::string>& arguments) {
        launched.push_back({program, arguments});
        return launchStarts;
    };
    options.face.driverLacksFeatures = [driverLacksFeatures] { return driverLacksFeatures; };
    options.face.versionText = "2.0.3.41";
    control_ = std::make_unique<TuvikClient>(std::move(options));
}

ScriptedControl::~ScriptedControl()
{
    control_->Close();
    control_.reset();
}

bool ScriptedControl::Activate(int32_t width, int32_t height, void* window)
{
    control_->InPlaceActivate(window, Rect{0, 0, width, height});
    // The wait ends at any state other than kStarting, so true does not by itself tell which state
    // was reached.
    return PumpUntil([&] { return control_->GetControlState() != TuvikClient::kStarting; });
}

std::vector<uint8_t> ScriptedControl::DrawTopDown(int32_t width, int32_t height)
{
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    if (control_->Draw(width, height, bottomUp.data(), bottomUp.size()) != S_OK)
        return {};
    // A failed draw has returned an empty vector by now. Rows are copied in reverse: at height
    // 240, row 0 comes from row 239.
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    topDown.data() + static_cast<size_t>(y) * row);
    return topDown;
}

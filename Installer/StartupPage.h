#pragma once
// The page the wizard shows instead of installing when a start-up check
// fails: why, and Finish; or, when the checks pass on a second look, that
// Next goes on.
#include "Installer/WizardPage.h"

class CInstallWizardSheet;

inline constexpr const char* kStartupPageName = "startup";

class CStartupPage : public WizardPage {
public:
    explicit CStartupPage(CInstallWizardSheet& sheet) : sheet_(sheet) {}

    const char* GetName() const override { return kStartupPageName; }
    GtkWidget* Create() override;
    // Runs the checks again and shows the failure or the continue state.
    void OnSetActive() override;
    bool OnQueryCancel() override;
    std::string GetShownText() const override;

private:
    enum class State { None, Failure, Continue };
    void Show(State state);

    CInstallWizardSheet& sheet_;
    State state_ = State::None;
    GtkWidget* text_ = nullptr;
};

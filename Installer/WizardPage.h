#pragma once
// One page of the installer's wizard, and the wizard's buttons.
#include <cstdint>
#include <string>

typedef struct _GtkWidget GtkWidget;

inline constexpr int32_t ID_WIZNEXT = 12324;
inline constexpr int32_t ID_WIZFINISH = 12325;
inline constexpr int32_t kWizardHelpButton = 9;

inline constexpr uint32_t PSWIZB_NEXT = 0x2;
inline constexpr uint32_t PSWIZB_FINISH = 0x4;
inline constexpr uint32_t PSWIZB_DISABLEDFINISH = 0x8;

class WizardPage {
public:
    virtual ~WizardPage() = default;
    // The name a dialog responder is asked with.
    virtual const char* GetName() const = 0;
    // Builds the page's widgets (once, on the user interface thread).
    virtual GtkWidget* Create() = 0;
    // The page is shown.
    virtual void OnSetActive() = 0;
    // True when the wizard may be cancelled.
    virtual bool OnQueryCancel() = 0;
    // What the page says now, as its widgets show it.
    virtual std::string GetShownText() const = 0;
};

#pragma once
// One page of the applet's property sheet. A page builds and fills its
// widgets the first time it is shown and writes them back when the sheet is
// closed with OK; read-only pages write nothing. Each page names its
// controls by their ids, with the labels a user reads beside them, so a
// scripted run can find them and say which is which.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

typedef struct _GtkWidget GtkWidget;

class SheetPage {
public:
    virtual ~SheetPage() = default;

    virtual const char* GetTitle() const = 0;
    // Builds the page's widgets, filled from the store; called once.
    virtual GtkWidget* Create() = 0;
    // Writes the page's values back; the "PATH: REASON" of a write the
    // store refused, empty when it took them.
    virtual std::string Apply() { return {}; }

    struct Control {
        int32_t id = 0;
        GtkWidget* widget = nullptr;
        // The text beside it, without a closing colon; a check box's or
        // button's own text when none is given; empty for a bare text.
        std::string label;
    };

    // The page's controls, in the order the page made them.
    const std::vector<Control>& GetControls() const { return controls_; }
    GtkWidget* FindControl(int32_t id) const;

protected:
    void AddControl(int32_t id, GtkWidget* widget, const std::string& label = {});

private:
    std::vector<Control> controls_;
};

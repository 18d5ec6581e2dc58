#pragma once
// One page of the applet's property sheet. A page builds and fills its
// widgets the first time it is shown and writes them back when the sheet is
// closed with OK; read-only pages write nothing. Each page names its
// controls by their ids so a scripted run can find them.
#include <cstdint>
#include <utility>
#include <vector>

typedef struct _GtkWidget GtkWidget;

class SheetPage {
public:
    virtual ~SheetPage() = default;

    virtual const char* GetTitle() const = 0;
    // Builds the page's widgets, filled from the store; called once.
    virtual GtkWidget* Create() = 0;
    virtual void Apply() {}

    // The page's controls by id, in the order the page made them.
    const std::vector<std::pair<int32_t, GtkWidget*>>& GetControls() const { return controls_; }
    GtkWidget* FindControl(int32_t id) const;

protected:
    void AddControl(int32_t id, GtkWidget* widget) { controls_.emplace_back(id, widget); }

private:
    std::vector<std::pair<int32_t, GtkWidget*>> controls_;
};

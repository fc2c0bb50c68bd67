/*
 * Turns a numeric widget type into a new widget through a creation function registered for that
 * type. A fixed table lists the known types with their class names, and a second array holds one
 * function for each entry at the same index, null until Register fills it. Registration therefore
 * has to come before creation, and a type outside the factory's list can be neither registered nor
 * created.
 */
#include "core/ui_widget_factory.h"

#include "core/ui_widget_base.h"
#include "foundation/log.h"

namespace {

// clang-format off
constexpr GxUIWidgetClass kClasses[GxUIWidgetFactory::kClassCount] = {
    {1, u"GxTaskUINull"},
    {8, u"GxTaskUIPanelFx"},
    {9, u"GxTaskUIMessageWindowFx"},
    {10, u"GxTaskUITextWindowFx"},
    {11, u"GxTaskUITextPanelFx"},
    {12, u"GxTaskUIAutoHidePanelFx"},
    {13, u"GxTaskUINoticePanelFx"},
    {15, u"GxTaskUIPanelIs"},
    {16, u"GxTaskUIAnimePanelIs"},
    {17, u"GxTaskUITextPanelIs"},
    {18, u"GxTaskUIButtonIs"},
    {19, u"GxTaskUIToggleButtonIs"},
    {20, u"GxTaskUIRadioButtonIs"},
    {21, u"GxTaskUITextButtonIs"},
    {22, u"GxTaskUIPressButtonIs"},
    {23, u"GxTaskUITimerButtonIs"},
    {24, u"GxTaskUISpinButtonIs"},
    {28, u"GxTaskUITutorialIs"},
    {30, u"GxTaskUIHSliderIs"},
    {31, u"GxTaskUIVSliderIs"},
    {40, u"GxTaskUIMenuIs"},
    {41, u"GxTaskUIHBarIs"},
    {45, u"GxTaskUITipHelpIs"},
    {47, u"GxTaskUIDropMenuItemIs"},
    {48, u"GxTaskUIDropMenuIs"},
    {50, u"GxTaskUIListBoxFx"},
    {51, u"GxTaskUITextLogFx"},
};
// clang-format on

}  // namespace

GxUIWidgetFactory::GxUIWidgetFactory() : GxUIWidgetFactory(kClasses) {}

// m_Creators gets its size here once, so index i means the same class in both arrays. GetClasses
// and GetClassName read kClasses even for a factory built on another list.
GxUIWidgetFactory::GxUIWidgetFactory(std::span<const GxUIWidgetClass> classes)
    : m_Classes(classes), m_Creators(classes.size(), nullptr) {}

std::span<const GxUIWidgetClass> GxUIWidgetFactory::GetClasses() {
    return kClasses;
}

// The type numbers have gaps, so a type is not its own index: in kClasses, type 8 is at index 1
// and type 15 at index 7. If a list named a type twice, the first entry would be used.
int32_t GxUIWidgetFactory::IndexOf(int32_t uiType) const {
    for (size_t i = 0; i < m_Classes.size(); ++i) {
        if (m_Classes[i].m_UIType == uiType) return static_cast<int32_t>(i);
    }
    return -1;
}

const GxWChar* GxUIWidgetFactory::GetClassName(int32_t uiType) {
    for (const GxUIWidgetClass& entry : kClasses) {
        if (entry.m_UIType == uiType) return entry.m_ClassName;
    }
    return nullptr;
}

// Registering a type again replaces its function. A null function is refused, so an entry cannot
// be cleared this way.
bool GxUIWidgetFactory::Register(int32_t uiType, GxUIWidgetCreateFunc create) {
    const int32_t index = IndexOf(uiType);
    if (index < 0 || !create) return false;
    m_Creators[index] = create;
    return true;
}

// Null covers two cases, a type that is not in the list and one that has no function yet.
GxUIWidgetCreateFunc GxUIWidgetFactory::Find(int32_t uiType) const {
    const int32_t index = IndexOf(uiType);
    return index < 0 ? nullptr : m_Creators[index];
}

GxTaskUIBase* GxUIWidgetFactory::Create(int32_t uiType, GxTaskFolder* parent, const GxWChar* taskName,
                                        const GxWChar* localName, int32_t localIndex) const {
    const int32_t index = IndexOf(uiType);
    // A type that is not listed fails without a log entry, while the two failures below are logged
    // with the class name. Callers have to expect null from all three.
    if (index < 0) return nullptr;
    if (!m_Creators[index]) {
        GxPrintError(u"GxUIWidgetFactory::Create/ウィジェットクラスが登録されていません UIType=%d (%s)\n",
                     uiType, m_Classes[index].m_ClassName);
        return nullptr;
    }
    if (!parent) {
        GxPrintError(u"GxUIWidgetFactory::Create/親フォルダが指定されていません UIType=%d (%s)\n", uiType,
                     m_Classes[index].m_ClassName);
        return nullptr;
    }
    return m_Creators[index](parent, taskName, localName, localIndex);
}

GxTaskUIBase* GxUIWidgetFactory::CreateNamed(int32_t uiType, GxTaskFolder* parent, const GxWString& name,
                                             int32_t localIndex) const {
    // An index of -1 selects the task name: -1 passes on (name, null, 0), while 3 passes on (null,
    // name, 3). Exactly one of the two names is set, and -1 itself never reaches the creation
    // function.
    const bool named = localIndex == -1;
    return Create(uiType, parent, named ? name.c_str() : nullptr, named ? nullptr : name.c_str(),
                  named ? 0 : localIndex);
}

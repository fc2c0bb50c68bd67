// GxUIWidgetFactory: the widget class of each UI type (the UIType column of the
// UI module table). The table of types and class names is fixed here; the
// widget library registers one creator per type at set-up, so the core can
// build widgets whose classes live above it. The core owns one factory of the
// engine's classes; a game module keeps one of its own classes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sys/wide_string.h"

class GxTaskFolder;
class GxTaskUIBase;

// Builds a widget of one class as the parent's last child with those names
// (either name may be null).
using GxUIWidgetCreateFunc = GxTaskUIBase* (*)(GxTaskFolder* parent, const GxWChar* taskName,
                                               const GxWChar* localName, int32_t localIndex);

struct GxUIWidgetClass {
    int32_t m_UIType;
    const GxWChar* m_ClassName;
};

class GxUIWidgetFactory {
public:
    static constexpr size_t kClassCount = 27;

    // A factory of the engine's widget classes.
    GxUIWidgetFactory();
    // A factory of other classes (the table must outlive the factory).
    explicit GxUIWidgetFactory(std::span<const GxUIWidgetClass> classes);

    // Every UI type of the engine's widgets, in type order.
    static std::span<const GxUIWidgetClass> GetClasses();

    // False (nothing registered) for a type outside the table or a null creator.
    bool Register(int32_t uiType, GxUIWidgetCreateFunc create);
    // The creator registered for the type; null when the type is unknown or
    // nothing registered it.
    GxUIWidgetCreateFunc Find(int32_t uiType) const;
    // The engine's class name of the type, or null when the type is unknown.
    static const GxWChar* GetClassName(int32_t uiType);
    // This factory's types, in table order.
    std::span<const GxUIWidgetClass> GetOwnClasses() const { return m_Classes; }

    // A new widget of the type's class. Null, without a report, for a type
    // outside the table; null with a report for a known type whose class no
    // library registered, and for a null parent (the widget would belong to no tree).
    GxTaskUIBase* Create(int32_t uiType, GxTaskFolder* parent, const GxWChar* taskName,
                         const GxWChar* localName, int32_t localIndex) const;
    // The same under one name the way the UI tables give it: local index -1
    // makes the name the task name (local index 0), any other index makes it
    // the local name with that index.
    GxTaskUIBase* CreateNamed(int32_t uiType, GxTaskFolder* parent, const GxWString& name,
                              int32_t localIndex) const;

private:
    int32_t IndexOf(int32_t uiType) const;

    std::span<const GxUIWidgetClass> m_Classes;
    std::vector<GxUIWidgetCreateFunc> m_Creators;
};

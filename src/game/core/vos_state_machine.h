// Screen logic by named states:
//   VosStateBase<Owner>     - a state: Enter when it becomes current, Execute per
//                             logic step, Leave when another replaces it
//   VosStateMachine<Owner>  - owns states registered under names and switches
//                             between them by name
// Game scenes own one machine; battle states with phases own a nested one.
// The machine has no update of its own: its owner calls Execute of the
// current state.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "foundation/log.h"
#include "platform/sys/wide_string.h"

template <class Owner>
class VosStateBase {
public:
    virtual ~VosStateBase() = default;
    virtual void Enter() = 0;
    virtual void Execute() = 0;
    virtual void Leave() = 0;

    const GxWString& GetStateName() const { return m_StateName; }

    Owner* m_pOwner = nullptr;
    GxWString m_StateName;
};

template <class Owner>
class VosStateMachine {
public:
    using State = VosStateBase<Owner>;

    explicit VosStateMachine(Owner* owner) : m_pOwner(owner) {}
    virtual ~VosStateMachine() = default;
    VosStateMachine(const VosStateMachine&) = delete;
    VosStateMachine& operator=(const VosStateMachine&) = delete;

    // Takes the state under the name. A name already taken keeps its first
    // state: the later one is reported and deleted, so nothing leaks.
    bool AddState(std::unique_ptr<State> state, const GxWString& name) {
        if (state == nullptr) return false;
        state->m_StateName = name;
        state->m_pOwner = m_pOwner;
        if (m_StateMap.count(name) != 0) {
            GxPrintError(u"%s/%s[%s]\n", u"VosStateMachine::AddState", u"state name already registered",
                         name);
            return false;
        }
        m_StateMap.emplace(name, std::move(state));
        return true;
    }

    // Gives up the named state (null when none); it must not be current or previous.
    std::unique_ptr<State> RemoveState(const GxWString& name) {
        auto found = m_StateMap.find(name);
        if (found == m_StateMap.end()) return nullptr;
        std::unique_ptr<State> state = std::move(found->second);
        m_StateMap.erase(found);
        return state;
    }

    State* FindState(const GxWString& name) const {
        auto found = m_StateMap.find(name);
        return found == m_StateMap.end() ? nullptr : found->second.get();
    }

    // Leaves the current state and enters the named one. A change to the
    // current state leaves and enters it again; an unknown name is reported
    // and leaves the machine without a current state.
    void ChangeState(const GxWString& name) {
        State* next = FindState(name);
        if (next == nullptr) {
            GxPrintError(u"%s/%s[%s]\n", u"VosStateMachine::ChangeState", u"unknown state", name);
        }
        if (m_pCurrentState != nullptr) m_pCurrentState->Leave();
        m_pPrevState = m_pCurrentState;
        m_pCurrentState = next;
        if (m_OnEnter && next != nullptr) m_OnEnter(name);
        if (next != nullptr) next->Enter();
    }

    // Forgets the current and previous states without leaving or entering any.
    void ClearCurrent() {
        m_pCurrentState = nullptr;
        m_pPrevState = nullptr;
    }

    State* GetCurrentState() const { return m_pCurrentState; }
    GxWString GetCurrentStateName() const {
        return m_pCurrentState ? m_pCurrentState->m_StateName : GxWString();
    }
    GxWString GetPreviousStateName() const { return m_pPrevState ? m_pPrevState->m_StateName : GxWString(); }
    // A spare name the battle states keep the state to continue with in.
    GxWString GetName() const { return m_Name; }
    void SetName(const GxWString& name) { m_Name = name; }
    Owner* GetOwner() const { return m_pOwner; }
    // Calls fn(name, state) for every registered state, in name order.
    template <class Fn>
    void ForEachState(Fn&& fn) const {
        for (const auto& [name, state] : m_StateMap) fn(name, *state);
    }

    // Told the name of every state entered, before its Enter (a duel log
    // listens here); empty by default.
    std::function<void(const GxWString&)> m_OnEnter;

private:
    std::map<GxWString, std::unique_ptr<State>> m_StateMap;
    State* m_pPrevState = nullptr;
    State* m_pCurrentState = nullptr;
    GxWString m_Name;
    Owner* m_pOwner;
};

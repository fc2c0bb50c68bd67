// GxKivWorkerEx: the program's one script worker as the novel module runs
// it. It keeps the whole statement executor of the plain worker and gives two
// token kinds a meaning that makes a story script read like a screenplay:
//   a text line is a message line: split into a speaker and a message by the
//   name mode, shown in the main novel scene, marked read and added to the
//   backlog; it ends the step, so the scene can type it and wait for the click;
//   an unrecognised word followed by "(...)" is a layer edit: a call of the
//   standing-picture built-in named by the word's extension ("sp.lcg" without
//   one), with the word's title as the first argument.
//   VynCreateWorker - the script host's factory of this worker
// Main thread only.
#pragma once

#include <memory>

#include "script/worker.h"

class GxCore;

class GxKivWorkerEx : public GxKivWorker {
public:
    GxKivWorkerEx(GxKiv& kiv, GxWString name, GxCore* core)
        : GxKivWorker(kiv, std::move(name)), m_Core(core) {}

    bool StepTextToken(GxKivFunctionBinder* binder, GxKivExecStackElement& frame, const GxKivScript& script,
                       const GxKivToken& token, bool* goOn) override;
    bool StepUnknownText(GxKivFunctionBinder* binder, GxKivExecStackElement& frame, const GxKivScript& script,
                         const GxKivToken& token, bool* goOn) override;
    GxWStringView GetUnhandledTokenMessage() const override { return u"无法处理的token[%s]"; }

    GxCore* GetCore() const { return m_Core; }

private:
    GxCore* m_Core;
};

std::unique_ptr<GxKivWorker> VynCreateWorker(GxKiv& kiv, const GxWString& name, GxCore* core);

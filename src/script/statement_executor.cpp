// GxKivWorker::Step: runs the top frame's script up to the end of one
// statement. Expression statements and conditions go to the stack machine;
// IF / ELSE IF / ELSE chains follow the jump positions the compiler stored in
// their tokens. Loops are compiled but this engine does not run them: they,
// and every token that cannot begin a statement, stop the script with an
// error.
//
// Token kinds passed over inside one step: label declarations, command
// starts, texts (to the debug log) and stray script-end tokens. Everything
// else ends the step.
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/script_entity.h"
#include "script/worker.h"

namespace {

using K = GxKivTokenKind;

// A kind the compiler gives a statement whose first token is not part of the
// expression; the language has no name for it.
constexpr int32_t kUnnamedStatementKind = 20;

// The integers of a "}" that closes an IF or ELSE block; only the low half
// may be set.
bool ClosesIfChain(const GxKivToken& token) {
    return token.m_Int == 3 || token.m_Int == 4;
}

// Whether a stored jump leads forward from the token at `from`. The jumps of
// IF / ELSE chains always do; any other is a damaged block, which would
// otherwise run the same tokens again and again.
bool LeadsForward(const GxKivRunPos& target, const GxKivRunPos& from) {
    return target.m_Line > from.m_Line || (target.m_Line == from.m_Line && target.m_Pos > from.m_Pos);
}

// Puts only the place of a frame's position; its script and entity stay.
void MoveTo(GxKivScriptPos& position, const GxKivRunPos& place) {
    position.m_Line = place.m_Line;
    position.m_Pos = place.m_Pos;
}

class StatementRunner {
public:
    StatementRunner(GxKivWorker& worker, GxKivFunctionBinder* binder, GxKivExecStackElement& frame,
                    const GxKivScript& script)
        : m_Worker(worker),
          m_Kiv(worker.GetKiv()),
          m_Binder(binder),
          m_Frame(frame),
          m_Depth(worker.GetExecStack().size()),
          m_Script(script),
          m_ScriptName(script.m_ScriptName) {}

    bool Run();

private:
    GxKivScriptPos& P() { return m_Frame.m_Position; }

    // An expression statement from P; the stack machine leaves P on the
    // expression's terminator before anything runs, and a built-in may then
    // remove the frame, so P is not touched afterwards. A step that passed
    // over nothing but label declarations, command starts and stray script
    // ends is kept: the next step from the same place goes to the statement
    // at once (GxKivWorker::Step).
    bool RunExpression(bool warn) {
        GxKivScriptPos& p = P();
        if (m_Plain) m_Kiv.KeepStep(m_Script, m_From, p, warn);
        if (!m_Kiv.Eval_Token(nullptr, m_Binder, &m_Worker, p, p, warn)) return false;
        return m_Worker.IsRunning();
    }

    bool RunIfChain(const GxKivToken& ifToken);
    // Evaluates the condition that starts at r, leaving r on its terminator.
    bool EvaluateCondition(GxKivRunPos& r, bool& isTrue);
    // From a condition's terminator to the "{" after it, then to the first
    // token after the block's matching "}". False when the compiled block
    // is broken.
    bool FindBlockOpen(GxKivRunPos& r) const {
        return m_Script.FindBlockStart(r.m_Line, r.m_Pos, r) && m_Script.GetToken(r).IsKind(K::BlockOpen);
    }
    bool SkipBlock(GxKivRunPos& r) const {
        const GxKivToken& open = m_Script.GetToken(r);
        if (!open.IsKind(K::BlockOpen) || !open.HasJumps()) return false;
        const GxKivRunPos close = open.GetJumpPos(0);
        if (!LeadsForward(close, r)) return false;
        r = close;
        r.NextToken(m_Script);
        return true;
    }
    // After an IF or ELSE block ran: every further ELSE and ELSE IF of the
    // chain is passed over without evaluating a condition.
    bool SkipRestOfChain();

    // Whether the frame this step started on is still on the stack: a
    // built-in called by a condition may have returned from it.
    bool FrameIsAlive() const {
        const GxKivExecStack& stack = m_Worker.GetExecStack();
        return stack.size() >= m_Depth && &stack[m_Depth - 1] == &m_Frame;
    }

    // Reports an error and stops the script.
    template <typename... A>
    void Fail(int32_t line, GxWStringView format, const A&... args) {
        m_Kiv.Error(m_ScriptName, line, format, args...);
        m_Kiv.SetErrorFlag();
    }
    // A jump position that leads nowhere: the image is damaged.
    bool FailBrokenBlock(const GxKivToken& token) {
        Fail(P().m_Line, u"処理できないトークンです[%s]\n", token.GetDescription());
        return false;
    }

    GxKivWorker& m_Worker;
    GxKiv& m_Kiv;
    GxKivFunctionBinder* m_Binder;
    GxKivExecStackElement& m_Frame;
    size_t m_Depth;
    const GxKivScript& m_Script;
    // The script's own name, which is the frame's script name: the frame may
    // go while reports still name it, the script stays.
    const GxWString& m_ScriptName;
    // Where the step started, and whether it has passed over only tokens
    // that do nothing.
    const GxKivRunPos m_From{m_Frame.m_Position};
    bool m_Plain = true;
};

bool StatementRunner::Run() {
    for (;;) {
        GxKivScriptPos& p = P();
        // A frame the image and the worker never produce: without a place
        // to start from, nothing runs.
        if (p.m_Line < 0 || p.m_Pos < 0) return false;
        if (m_Script.CheckTokenPos(p.m_Line, p.m_Pos) != 1) p.NextToken(m_Script);
        if (p.m_Line >= m_Script.GetLineCount()) {
            m_Worker.Exit();
            return m_Worker.IsRunning();
        }

        const GxKivToken& token = m_Script.GetToken(p);
        const int32_t kind = token.GetKind();
        if (kind == kUnnamedStatementKind) {
            p.NextToken(m_Script);
            return RunExpression(false);
        }
        switch (static_cast<K>(kind)) {
            case K::BuiltinName:
            case K::VarName:
            case K::ArrayVarName:
                return RunExpression(true);

            case K::UnknownText:
                m_Plain = false;
                if (bool goOn = false; m_Worker.StepUnknownText(m_Binder, m_Frame, m_Script, token, &goOn))
                    return goOn;
                p.NextLine(m_Script);
                m_Kiv.Warning(m_ScriptName, p.m_Line, u"不明な単語を発見。スキップされます[%s]",
                              token.GetStr());
                break;
            case K::LabelDeclaration:
            case K::CommandStart:
                p.NextToken(m_Script);
                break;
            case K::Text:
                m_Plain = false;
                if (bool goOn = false; m_Worker.StepTextToken(m_Binder, m_Frame, m_Script, token, &goOn))
                    return goOn;
                m_Kiv.Message(u"%s", token.GetStr());
                p.NextToken(m_Script);
                break;
            // A script-end token inside a line would otherwise be met again
            // and again without the position moving.
            case K::ScriptEnd:
                p.NextToken(m_Script);
                break;

            case K::Breakpoint:
                p.NextToken(m_Script);
                return m_Worker.IsRunning();
            // Declarations took effect when the image was loaded.
            case K::Define:
            case K::Builtin:
            case K::Static:
            case K::Global:
            case K::Extern:
            case K::NoSave:
            case K::InGame:
            case K::Perman:
                p.NextLine(m_Script);
                return m_Worker.IsRunning();

            case K::If:
                return RunIfChain(token);
            case K::Else:
                p.NextLine(m_Script);
                Fail(p.m_Line, u"不正なELSE文です");
                return m_Worker.IsRunning();
            case K::While:
            case K::For:
            case K::Do:
            case K::Continue:
            case K::Break:
                p.NextLine(m_Script);
                Fail(p.m_Line, u"未実装の制御構造です[%s]", token.GetDescription());
                return m_Worker.IsRunning();
            case K::BlockClose:
                if (ClosesIfChain(token)) {
                    if (!SkipRestOfChain()) return false;
                } else {
                    Fail(p.m_Line, u"未実装のブロック終端です[%s]", token.GetDescription());
                }
                return m_Worker.IsRunning();

            default:
                Fail(p.m_Line, m_Worker.GetUnhandledTokenMessage(), token.GetDescription());
                return false;
        }
        if (m_Kiv.GetErrorFlag()) return false;
    }
}

bool StatementRunner::EvaluateCondition(GxKivRunPos& r, bool& isTrue) {
    GxKivVariable result;
    if (!m_Kiv.Eval_Token(&result, m_Binder, &m_Worker, r, r, true)) {
        Fail(r.m_Line, u"条件式が評価できません");
        return false;
    }
    isTrue = result.ToInt64() != 0;
    return true;
}

bool StatementRunner::RunIfChain(const GxKivToken& ifToken) {
    const GxKivToken* head = &ifToken;
    GxKivRunPos r = ifToken.GetJumpPos(1);
    if (!LeadsForward(r, P())) return FailBrokenBlock(ifToken);
    for (;;) {
        bool isTrue = false;
        if (!EvaluateCondition(r, isTrue)) return false;
        if (!FrameIsAlive()) return m_Worker.IsRunning();
        r.NextToken(m_Script);
        if (!FindBlockOpen(r)) return FailBrokenBlock(*head);
        if (isTrue) {
            r.NextToken(m_Script);
            MoveTo(P(), r);
            return m_Worker.IsRunning();
        }
        if (!SkipBlock(r)) return FailBrokenBlock(*head);
        MoveTo(P(), r);

        const GxKivToken& next = m_Script.GetToken(P());
        if (!next.IsKind(K::Else)) return m_Worker.IsRunning();
        head = &next;
        if (next.GetJumpLine(1) == -1) {
            // A plain ELSE: its block runs.
            r = P();
            if (!FindBlockOpen(r)) return FailBrokenBlock(next);
            r.NextToken(m_Script);
            MoveTo(P(), r);
            return m_Worker.IsRunning();
        }
        r = next.GetJumpPos(1);
        if (!LeadsForward(r, P())) return FailBrokenBlock(next);
    }
}

bool StatementRunner::SkipRestOfChain() {
    GxKivRunPos r = P();
    r.NextToken(m_Script);
    while (m_Script.GetToken(r).IsKind(K::Else)) {
        const GxKivToken& elseToken = m_Script.GetToken(r);
        if (!FindBlockOpen(r) || !SkipBlock(r)) return FailBrokenBlock(elseToken);
    }
    MoveTo(P(), r);
    return true;
}

}  // namespace

bool GxKivWorker::Step(GxKivFunctionBinder* binder) {
    GxKivExecStackElement* frame = GxKivGetExecStackTop(&m_ExecStack);
    if (!frame) return false;
    // Checked before the script lookup, so a stopped script is not reported
    // again at every step its caller still asks for.
    if (m_Kiv->GetErrorFlag()) return false;
    GxKivScriptPos& position = frame->m_Position;
    if (!position.m_Entity) position.m_Entity = FindScriptEntity(position.m_ScriptName);
    const GxKivScript* script = position.m_Entity ? position.m_Entity->GetScript() : nullptr;
    if (!script) {
        m_Kiv->Error(position.m_ScriptName, position.m_Line, u"スクリプトが見つからないので実行できません");
        m_Kiv->SetErrorFlag();
        return false;
    }
    // A step from a place seen before goes to its statement at once.
    if (const int32_t kept = m_Kiv->RunKeptStepFrom(binder, *this, *frame, *script); kept >= 0) {
        return kept == 1 && IsRunning();
    }
    return StatementRunner(*this, binder, *frame, *script).Run();
}

/*
 * Checks how a variable table creates, finds, stores, resets and prints variables, and how a name
 * is looked up across several tables. Each test builds fresh tables and reads the results back
 * through Find and GetVariables, so no test depends on another. In the calls below an element
 * index of -1 addresses the whole variable, while 0 or more addresses one element and makes the
 * variable an array.
 */
#include "script/variable_table.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/format.h"
#include "script/value_test_util.h"

namespace {

using namespace gx_kiv_test;

TEST(GxKivVariableTableTest, SaveKindsSelectScopes) {
    // Scopes 0 to 10 in order, for each save kind.
    const std::pair<int32_t, const char*> kinds[] = {
        {0, "11111111111"}, {1, "00000000000"}, {2, "00100100100"},
        {3, "01010010010"}, {4, "00001001001"}, {5, "00000000000"},
    };
    // The character at position n answers for scope n. Kind 2 accepts 2, 5 and 8, the PERMAN
    // scopes of STATIC, GLOBAL and EXTERN; kind 3 accepts LOCAL (1) and the INGAME scopes 3, 6 and
    // 9; kind 4 accepts the NOSAVE scopes 4, 7 and 10.
    for (const auto& [kind, expected] : kinds) {
        std::string actual;
        for (int32_t scope = 0; scope <= 10; ++scope)
            actual += GxKivIsScopeInSaveKind(scope, kind) ? '1' : '0';
        EXPECT_EQ(actual, expected) << "save kind " << kind;
    }
    // Kind 0 accepts even a scope outside 0 to 10, so it can't be replaced by a union of the other
    // kinds.
    EXPECT_TRUE(GxKivIsScopeInSaveKind(99, 0));
    EXPECT_FALSE(GxKivIsScopeInSaveKind(99, 3));
}

TEST(GxKivVariableTableTest, TheTableKindGivesTheDefaultScope) {
    GxKivVariableTable table;
    EXPECT_EQ(table.GetTableKind(), 1);
    EXPECT_EQ(table.GetDefaultScope(), 1);
    const std::pair<GxKivTableKind, GxKivScope> expected[] = {
        {GxKivTableKind::Local, GxKivScope::Local},
        {GxKivTableKind::Static, GxKivScope::StaticInGame},
        {GxKivTableKind::Global, GxKivScope::GlobalInGame},
        {GxKivTableKind::Extern, GxKivScope::ExternInGame},
    };
    // One table is switched each time, so the default scope has to follow the current kind and not
    // the one at construction.
    for (const auto& [kind, scope] : expected) {
        table.SetTableKind(kind);
        EXPECT_EQ(table.GetDefaultScope(), static_cast<int32_t>(scope));
    }
}

TEST(GxKivVariableTableTest, SetNullAndSetValueCreateOrStore) {
    GxKivVariableTable table;
    table.SetTableKind(GxKivTableKind::Global);
    // Storing at index 2 makes index + 1 = 3 elements, and the new variable takes the default
    // scope of the table's kind.
    GxKivVariableSet* created = table.SetNull(u"arr", 2);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->m_Scope, static_cast<int32_t>(GxKivScope::GlobalInGame));
    ASSERT_EQ(created->m_Value.GetArraySize(), 3);
    for (const GxKivVariable& element : created->m_Value.GetElements()) EXPECT_TRUE(element.IsNull());

    const GxKivVariable seven = Int(7);
    table.SetValue(u"x", -1, &seven);
    GxKivVariableSet* x = table.Find(u"x");
    ASSERT_NE(x, nullptr);
    // Moved off the table's default, GlobalInGame, so that a store which recreated the variable or
    // reset its scope would show below.
    x->m_Scope = static_cast<int32_t>(GxKivScope::GlobalPerman);
    const GxKivVariable text = Str(u"t");
    EXPECT_EQ(table.SetValue(u"x", -1, &text), x);  // an existing variable keeps its scope and place
    EXPECT_EQ(x->m_Scope, static_cast<int32_t>(GxKivScope::GlobalPerman));
    EXPECT_EQ(x->m_Value.GetText(), u"t");
    EXPECT_EQ(table.SetNull(u"x", -1), x);
    EXPECT_TRUE(x->m_Value.IsNull());
    // Variables stay in creation order: "arr" came first, so x is at index 1, at the address Find
    // gave.
    EXPECT_EQ(&table.GetVariables()[1], x);

    // An element store into an existing variable turns it into an Array.
    table.SetValue(u"x", 1, &seven);
    EXPECT_EQ(x->m_Value.GetArraySize(), 2);
    EXPECT_EQ(x->m_Value.GetElements()[1].ToInt64(), 7);
}

TEST(GxKivVariableTableTest, ElementIndexesPastTheLimitCreateNothing) {
    GxKivVariableTable table;
    // An index of kMaxArrayElements would need one element more than the limit, so it is the first
    // index refused.
    EXPECT_EQ(table.SetNull(u"huge", GxKivVariable::kMaxArrayElements), nullptr);
    EXPECT_EQ(table.Find(u"huge"), nullptr);
    table.SetNull(u"small", -1);
    // Cut to 32 bits, 2^40 would become 0, a valid index. The refusal therefore depends on
    // checking the index at its full width.
    EXPECT_EQ(table.SetNull(u"small", 1LL << 40), nullptr);
    // The refused store also leaves the existing variable as it was, without turning it into an
    // array.
    EXPECT_TRUE(table.Find(u"small")->m_Value.IsNull());
}

TEST(GxKivVariableTableTest, NamesAreCaseSensitiveAndFoundVariablesStayPut) {
    GxKivVariableTable table;
    // A null value pointer still creates the variable, as the count of 2 below shows.
    table.SetValue(u"Name", -1, nullptr);
    GxKivVariableSet* first = table.Find(u"Name");
    table.SetValue(u"name", -1, nullptr);
    EXPECT_EQ(table.GetVariables().size(), 2u);
    EXPECT_NE(table.Find(u"name"), first);
    // Creating many more variables leaves a pointer found earlier valid.
    for (int i = 0; i < 1000; ++i) table.SetNull(GxFormatString(u"v%d", i), -1);
    // Needs a container that doesn't move its elements as it grows; otherwise this would read a
    // dangling pointer.
    EXPECT_EQ(first->m_Name, u"Name");
    EXPECT_EQ(table.Find(u"Name"), first);
}

TEST(GxKivVariableTableTest, AddLocalNeverOverwrites) {
    GxKivVariableTable table;
    table.SetTableKind(GxKivTableKind::Global);  // AddLocal always gives LOCAL
    table.AddLocal(u"arg", Int(1));
    table.AddLocal(u"arg", Int(2));
    ASSERT_EQ(table.GetVariables().size(), 1u);
    EXPECT_EQ(table.Find(u"arg")->m_Value.ToInt64(), 1);
    EXPECT_EQ(table.Find(u"arg")->m_Scope, 1);
}

// An arraySize of -1 defines a plain variable; 4 asks for an array of four elements.
GxKivVariableDefinition Definition(const char16_t* name, int32_t arraySize, GxKivScope scope,
                                   const GxKivVariable& value) {
    GxKivVariableDefinition definition;
    definition.m_Name = name;
    definition.m_ArraySize = arraySize;
    definition.m_Scope = static_cast<int32_t>(scope);
    definition.m_Value = value;
    return definition;
}

TEST(GxKivVariableTableTest, DefinitionsGiveTheInitialValueAndTheArraySize) {
    GxKivVariableTable table;
    table.SetTableKind(GxKivTableKind::Extern);
    // The array size wins over a plain initial value: the 9 is dropped and the variable starts
    // equal to Arr(4).
    const GxKivVariableDefinition array4 = Definition(u"a4", 4, GxKivScope::ExternPerman, Int(9));
    const GxKivVariableDefinition plain = Definition(u"p", -1, GxKivScope::ExternNoSave, Int(9));
    GxKivVariable initialArray = Arr(2);
    initialArray.SetElement(Str(u"e"), 1);
    // An initial value that is itself an array wins over the array size: the variable keeps its 2
    // elements and isn't grown to 5.
    const GxKivVariableDefinition ownArray = Definition(u"own", 5, GxKivScope::ExternInGame, initialArray);
    table.AddDefinition(array4);
    table.AddDefinition(plain);
    table.AddDefinition(ownArray);
    table.AddDefinition(Definition(u"p", -1, GxKivScope::ExternInGame, Int(1)));  // a name is added once

    const GxKivVariableSet* a4 = table.Find(u"a4");
    EXPECT_EQ(a4->m_Scope, static_cast<int32_t>(GxKivScope::ExternPerman));
    ExpectSameValue(a4->m_Value, Arr(4));
    ExpectSameValue(table.Find(u"p")->m_Value, Int(9));
    EXPECT_EQ(table.Find(u"p")->m_Scope, static_cast<int32_t>(GxKivScope::ExternNoSave));
    ExpectSameValue(table.Find(u"own")->m_Value, initialArray);

    GxKivVariableSet* p = table.Find(u"p");
    p->m_Value.SetStr(u"changed");
    GxKivVariableTable::ResetFromDefinition(*p, &plain);
    ExpectSameValue(p->m_Value, Int(9));
    // The definition's name isn't compared with the variable's, so "p" takes the shape of "a4".
    // Passing the matching definition is up to the caller.
    GxKivVariableTable::ResetFromDefinition(*p, &array4);
    ExpectSameValue(p->m_Value, Arr(4));
    GxKivVariableTable::ResetFromDefinition(*p, nullptr);
    EXPECT_TRUE(p->m_Value.IsNull());
}

TEST(GxKivVariableTableTest, DumpListsScopeAndValue) {
    GxKivVariableTable table;
    const GxKivVariable five = Int(5);
    table.SetValue(u"a", -1, &five);
    table.SetNull(u"b", 0);
    // 42 is no known scope, so the dump prints ERROR in place of a scope name and still lists the
    // value.
    table.Find(u"b")->m_Scope = 42;
    GxWString out;
    table.Dump(out, 0);
    EXPECT_EQ(out,
              u"Scope:LOCAL\n$a=5(Int)\n"
              u"Scope:ERROR\n$b[1]=(Array)\n  $[0]=Null\n");
    GxWString indented;
    // Each indent level adds two spaces, so 2 gives four. Scope lines stay at the margin, and
    // elements go two spaces deeper than their array.
    table.Dump(indented, 2);
    EXPECT_EQ(indented,
              u"Scope:LOCAL\n    $a=5(Int)\n"
              u"Scope:ERROR\n    $b[1]=(Array)\n      $[0]=Null\n");
}

TEST(GxKivVariableTableTest, LookupOrderAcrossTables) {
    // All four tables keep the LOCAL kind of a new table: the lookup goes by argument position,
    // not by table kind.
    GxKivVariableTable local, statics, global, externs;
    const GxKivVariable one = Int(1), two = Int(2), three = Int(3), four = Int(4);
    local.SetValue(u"v", -1, &one);
    statics.SetValue(u"v", -1, &two);
    statics.SetValue(u"s", -1, &two);
    global.SetValue(u"v", -1, &three);
    global.SetValue(u"s", -1, &three);
    global.SetValue(u"g", -1, &three);
    externs.SetValue(u"s", -1, &four);
    externs.SetValue(u"e", -1, &four);

    auto valueOf = [&](const char16_t* name, GxKivVariableTable* staticTable) -> int64_t {
        // No stored value is -1, so -1 can stand for "not found".
        GxKivVariableSet* found = GxKivLookupVariable(name, &local, staticTable, &global, &externs);
        return found ? found->m_Value.ToInt64() : -1;
    };
    EXPECT_EQ(valueOf(u"v", &statics), 1);  // LOCAL hides the others
    EXPECT_EQ(valueOf(u"s", &statics), 2);  // STATIC hides GLOBAL and EXTERN
    EXPECT_EQ(valueOf(u"s", nullptr), 3);   // without a script entity: GLOBAL, then EXTERN
    EXPECT_EQ(valueOf(u"g", &statics), 3);
    EXPECT_EQ(valueOf(u"e", nullptr), 4);
    EXPECT_EQ(valueOf(u"missing", &statics), -1);
    // Any of the tables may be null; with all four null the lookup gives null.
    EXPECT_EQ(GxKivLookupVariable(u"v", nullptr, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace

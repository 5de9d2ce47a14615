// The surface forms that are nothing but message sends. The grammar's actions call these, and the code
// generator sees only the calls they build.
#pragma once

#include "lang/compiler/syntax/parse_nodes.h"

#include <initializer_list>

// Joins nodes and lists of nodes; null ones are skipped.
KroParseNode* joined(std::initializer_list<KroParseNode*> lists);

KroCallNode* newSend(const char* selector, std::initializer_list<KroParseNode*> arguments,
                     KroPushKeyArgNode* keyarglist = nullptr);
KroSlotNode* newSymbolNode(const char* name);
KroSlotNode* newFunctionLiteral(KroParseNode* body, KroVarDefNode* arguments = nullptr);
KroParseNode* parenthesised(KroParseNode* node);

// `receiver.selector(..., *list)`. `arguments` begins with the receiver and ends with the list.
KroCallNode* newPerformList(KroSlotNode* selector, KroParseNode* arguments, KroPushKeyArgNode* keyarglist);
// The same, where `super` as the receiver means what it does in any other call.
KroCallNode* newSpreadCall(KroSlotNode* selector, KroParseNode* arguments, KroPushKeyArgNode* keyarglist);

// `selector(receiver) = value`
KroSetterNode* newSetterCall(KroSlotNode* selector, KroParseNode* receiver, KroPushKeyArgNode* keyarglist,
                             KroParseNode* value);

// `receiver[first, second .. last]`, written to when there is a value. What was left out is null.
KroCallNode* newSlice(KroParseNode* receiver, KroParseNode* firstAndSecond, KroParseNode* last,
                      KroParseNode* value = nullptr);

// `(first, second .. last)`, or the stream `(: first, second .. last)`. What was left out is null.
KroCallNode* newRange(KroParseNode* first, KroParseNode* second, KroParseNode* last);
KroCallNode* newLazyRange(KroParseNode* first, KroParseNode* second, KroParseNode* last);

// A generator's qualifiers nest from left to right, and its expression, which is written first, goes
// innermost: it waits on a stack until the last qualifier has been read.
enum class GeneratorKind { routine = 1, inPlace = 2 };
void beginGenerator(KroParseNode* expression, GeneratorKind kind);
KroParseNode* takeGeneratorExpression();

// The qualifiers `element index <- collection`, `var name = value` and `:while condition`.
KroCallNode* newGeneratorLoop(KroSlotNode* element, KroSlotNode* index, KroParseNode* collection,
                              KroParseNode* body);
KroCallNode* newGeneratorBinding(KroSlotNode* name, KroParseNode* value, KroParseNode* body);
KroCallNode* newGeneratorWhile(KroParseNode* condition, KroParseNode* body);

// Each changes the value of a number's node and answers the node.
KroSlotNode* negated(KroSlotNode* number);
// An integer literal; one beyond the Integers has been read as a Float (see numbers.h).
KroSlotNode* negatedInteger(KroSlotNode* integer);
KroSlotNode* negatedDegree(KroSlotNode* accidental);
KroSlotNode* timesPi(KroSlotNode* number);

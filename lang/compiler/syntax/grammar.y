/* The grammar of class definitions, class extensions and command lines.
 *
 * Nodes take their position from the lexer, and a function its source text, so it matters when a token
 * is read ahead: a rule that ends in a closing bracket must be reduced without one. The default
 * reductions of a plain LALR(1) parser see to that. The first syntax error ends the parse.
 */

%require "3.6"
%expect 0
%define api.pure full
%define api.value.type union

%code requires {
#include "lang/compiler/syntax/parse_nodes.h"
}

%code provides {
enum class ParserResult { none = -1, classes = 1, commandLine = 2 };

// What the last parse produced. The root is null for a text without definitions.
extern KroParseNode* gRootParseNode;
extern ParserResult gParserResult;
}

%code {
#include "lang/compiler/compilation.h"
#include "lang/compiler/source/lexer.h"
#include "lang/compiler/syntax/rewrites.h"

// The stack never grows, which bounds the nesting of every tree except chains that lean left.
#define YYINITDEPTH 200
#define YYMAXDEPTH YYINITDEPTH

KroParseNode* gRootParseNode = nullptr;
ParserResult gParserResult = ParserResult::none;

static int yylex(YYSTYPE* value)
{
    const int token = yylex();
    // Every token that has a value has one of this type.
    value->NAME = gLexer.zzval;
    return token;
}

// A bad bracket has been reported by the lexer already, together with its own message.
static void yyerror(const char*)
{
    if (!parseFailed)
        fatal();
}

static void deliver(KroParseNode* root, ParserResult result)
{
    gRootParseNode = root;
    gParserResult = result;
}

// The source of a command line begins where its text does, not at a brace.
static KroBlockNode* newCommandLine(KroVarListNode* variables, KroParseNode* body)
{
    auto* function = newNode<KroBlockNode>(nullptr, variables, body, true);
    function->beginCharPos = 0;
    return function;
}
}

/* Messages show these numbers. */
%token <KroSlotNode*> NAME 258 INTEGER 259 QZ_FLOAT 260 ACCIDENTAL 261 SYMBOL 262 STRING 263 ASCII 264
%token <KroSlotNode*> PRIMITIVENAME 265 CLASSNAME 266
%token CURRYARG 267 VAR 268 ARG 269 CLASSVAR 270 QZ_CONST 271
%token <KroSlotNode*> NILOBJ 272 TRUEOBJ 273 FALSEOBJ 274 PSEUDOVAR 275 PIE 278
%token ELLIPSIS 276 DOTDOT 277 BEGINCLOSEDFUNC 279 BADTOKEN 280 INTERPRET 281 BEGINGENERATOR 282
%token LEFTARROW 283
%token <KroSlotNode*> WHILE 284 READWRITEVAR 285 KEYBINOP 286 BINOP 287 '-' '<' '>' '*' '+' '|'

/* From the loosest to the tightest. All binary operators share one level. */
%precedence ':'
%precedence '='
%left BINOP KEYBINOP '-' '<' '>' '*' '+' '|' READWRITEVAR
%precedence '.'
%precedence '`'

%type <KroParseNode*> classes classdef classextensions classextension cmdlinecode
%type <KroParseNode*> funcbody methbody retval funretval blocklist blocklist1 blocklistitem block
%type <KroParseNode*> msgsend generator nextqual qual expr1 expr exprn exprseq adverb
%type <KroParseNode*> valrangex1 valrangeassign valrangexd valrange2 valrange3
%type <KroParseNode*> arrayelems arrayelems1 arglist1 arglistv1 dictslotdef dictslotlist dictslotlist1
%type <KroParseNode*> slotliteral blockliteral pushliteral listliteral literallistc literallist1
%type <KroParseNode*> listlit listlit2 dictlit dictlit2 litdictslotdef litdictslotlist litdictslotlist1
%type <KroMethodNode*> methods methoddef
%type <KroVarListNode*> classvardecls classvardecl funcvardecls funcvardecls1 funcvardecl
%type <KroArgListNode*> argdecls
%type <KroVarDefNode*> constdeflist constdef slotdeflist0 slotdeflist slotdef vardeflist0 vardeflist vardef
%type <KroVarDefNode*> rwslotdeflist rwslotdef
%type <KroPushKeyArgNode*> keyarglist1 keyarg optkeyarglist
%type <KroMultiAssignVarListNode*> mavars
%type <KroSlotNode*> optname superclass primitive mavarlist name classname methodname binop binop2 keybinop
%type <KroSlotNode*> atom integer floatr accidental floatp
%type <int> rwspec rspec

%%

root
    : classes                   { deliver($1, ParserResult::classes); }
    | classextensions           { deliver($1, ParserResult::classes); }
    | INTERPRET cmdlinecode     { deliver($2, ParserResult::commandLine); }
    ;

cmdlinecode
    : '(' funcvardecls1 funcbody ')'    { $$ = newCommandLine($2, $3); }
    | funcvardecls1 funcbody            { $$ = newCommandLine($1, $2); }
    | funcbody                          { $$ = newCommandLine(nullptr, $1); }
    ;

optsemi : %empty | ';' ;
optcomma : %empty | ',' ;
optequal : %empty | '=' ;

/* Classes and methods */

classes
    : %empty                { $$ = nullptr; }
    | classes classdef      { $$ = linkNextNode($1, $2); }
    ;

classextensions
    : classextension
    | classextensions classextension    { $$ = linkNextNode($1, $2); }
    ;

classdef
    : classname superclass '{' classvardecls methods '}'
        { $$ = newNode<KroClassNode>($1, $2, $4, $5, nullptr); }
    | classname '[' optname ']' superclass '{' classvardecls methods '}'
        { $$ = newNode<KroClassNode>($1, $5, $7, $8, $3); }
    ;

classextension
    : '+' classname '{' methods '}'     { $$ = newNode<KroClassExtNode>($2, $4); }
    ;

optname
    : %empty            { $$ = nullptr; }
    | name
    ;

superclass
    : %empty            { $$ = nullptr; }
    | ':' classname     { $$ = $2; }
    ;

classvardecls
    : %empty                        { $$ = nullptr; }
    | classvardecls classvardecl    { $$ = linkNextNode($1, $2); }
    ;

classvardecl
    : CLASSVAR rwslotdeflist ';'    { $$ = newNode<KroVarListNode>($2, VarKind::classVar); }
    | VAR rwslotdeflist ';'         { $$ = newNode<KroVarListNode>($2, VarKind::instance); }
    | QZ_CONST constdeflist ';'     { $$ = newNode<KroVarListNode>($2, VarKind::constant); }
    ;

rwslotdeflist
    : rwslotdef
    | rwslotdeflist ',' rwslotdef   { $$ = linkNextNode($1, $3); }
    ;

rwslotdef
    : rwspec name                   { $$ = newNode<KroVarDefNode>($2, nullptr, $1); }
    | rwspec name '=' slotliteral   { $$ = newNode<KroVarDefNode>($2, $4, $1); }
    ;

constdeflist
    : constdef
    | constdeflist optcomma constdef    { $$ = linkNextNode($1, $3); }
    ;

constdef
    : rspec name '=' slotliteral    { $$ = newNode<KroVarDefNode>($2, $4, $1); }
    ;

rwspec
    : %empty        { $$ = noAccessors; }
    | '<'           { $$ = hasGetter; }
    | '>'           { $$ = hasSetter; }
    | READWRITEVAR  { $$ = hasGetter | hasSetter; }
    ;

rspec
    : %empty        { $$ = noAccessors; }
    | '<'           { $$ = hasGetter; }
    ;

methods
    : %empty                { $$ = nullptr; }
    | methods methoddef     { $$ = linkNextNode($1, $2); }
    ;

methoddef
    : methodname '{' argdecls funcvardecls primitive methbody '}'
        { $$ = newNode<KroMethodNode>($1, $5, $3, $4, $6, false); }
    | '*' methodname '{' argdecls funcvardecls primitive methbody '}'
        { $$ = newNode<KroMethodNode>($2, $6, $4, $5, $7, true); }
    ;

methodname : name | binop ;

primitive
    : %empty                    { $$ = nullptr; }
    | PRIMITIVENAME optsemi     { $$ = $1; }
    ;

methbody
    : retval
    | exprseq retval    { $$ = newNode<KroDropNode>($1, $2); }
    ;

retval
    : %empty            { $$ = newNode<KroReturnNode>(nullptr); }
    | '^' expr optsemi  { $$ = newNode<KroReturnNode>($2); }
    ;

/* Functions and their declarations */

block
    : '{' argdecls funcvardecls funcbody '}'                { $$ = newNode<KroBlockNode>($2, $3, $4, false); }
    | BEGINCLOSEDFUNC argdecls funcvardecls funcbody '}'    { $$ = newNode<KroBlockNode>($2, $3, $4, true); }
    ;

blockliteral
    : block     { $$ = newKroPushLitNode(nullptr, $1); }
    ;

funcbody
    : funretval
    | exprseq funretval     { $$ = newNode<KroDropNode>($1, $2); }
    ;

funretval
    : %empty                { $$ = newNode<KroBlockReturnNode>(); }
    | '^' expr optsemi      { $$ = newNode<KroReturnNode>($2); }
    ;

argdecls
    : %empty                                { $$ = nullptr; }
    | ARG vardeflist ';'                    { $$ = newNode<KroArgListNode>($2); }
    | ARG vardeflist0 ELLIPSIS name ';'     { $$ = newNode<KroArgListNode>($2, $4); }
    | '|' slotdeflist '|'                   { $$ = newNode<KroArgListNode>($2); }
    | '|' slotdeflist0 ELLIPSIS name '|'    { $$ = newNode<KroArgListNode>($2, $4); }
    ;

slotdeflist0
    : %empty    { $$ = nullptr; }
    | slotdeflist
    ;

slotdeflist
    : slotdef
    | slotdeflist optcomma slotdef      { $$ = linkNextNode($1, $3); }
    ;

slotdef
    : name                              { $$ = newNode<KroVarDefNode>($1); }
    | name optequal slotliteral         { $$ = newNode<KroVarDefNode>($1, $3); }
    | name optequal '(' exprseq ')'     { $$ = newNode<KroVarDefNode>($1, parenthesised($4)); }
    ;

funcvardecls
    : %empty                        { $$ = nullptr; }
    | funcvardecls funcvardecl      { $$ = linkNextNode($1, $2); }
    ;

funcvardecls1
    : funcvardecl
    | funcvardecls1 funcvardecl     { $$ = linkNextNode($1, $2); }
    ;

funcvardecl
    : VAR vardeflist ';'            { $$ = newNode<KroVarListNode>($2, VarKind::local); }
    ;

vardeflist0
    : %empty    { $$ = nullptr; }
    | vardeflist
    ;

vardeflist
    : vardef
    | vardeflist ',' vardef     { $$ = linkNextNode($1, $3); }
    ;

vardef
    : name                      { $$ = newNode<KroVarDefNode>($1); }
    | name '=' expr             { $$ = newNode<KroVarDefNode>($1, $3); }
    | name '(' exprseq ')'      { $$ = newNode<KroVarDefNode>($1, parenthesised($3)); }
    ;

/* Expressions */

exprseq
    : exprn optsemi
    ;

exprn
    : expr
    | exprn ';' expr    { $$ = newNode<KroDropNode>($1, $3); }
    ;

expr
    : expr1
    | valrangexd
    | valrangeassign
    | classname                             { $$ = newKroPushNameNode($1); }
    | expr '.' '[' arglist1 ']'             { $$ = newSend("at", {$1, $4}); }
    | '`' expr                              { $$ = newSend("new", {newKroPushNameNode(newSymbolNode("Ref")), $2}); }
    | expr binop2 adverb expr %prec BINOP   { $$ = newNode<KroBinopCallNode>($2, $1, $4, $3); }
    | name '=' expr                         { $$ = newNode<KroAssignNode>($1, $3); }
    | '~' name '=' expr                     { $$ = newSend("envirPut", {newKroPushLitNode($2), $4}); }
    | expr '.' name '=' expr                { $$ = newNode<KroSetterNode>($3, $1, $5); }
    | name '(' arglist1 optkeyarglist ')' '=' expr
                                            { $$ = newSetterCall($1, $3, $4, $7); }
    | '#' mavars '=' expr                   { $$ = newNode<KroMultiAssignNode>($2, $4); }
    | expr1 '[' arglist1 ']' '=' expr       { $$ = newSend("put", {$1, $3, $6}); }
    | expr '.' '[' arglist1 ']' '=' expr    { $$ = newSend("put", {$1, $4, $7}); }
    ;

expr1
    : pushliteral
    | blockliteral
    | generator
    | msgsend
    | valrangex1
    | name                      { $$ = newKroPushNameNode($1); }
    | PSEUDOVAR                 { $$ = newKroPushNameNode($1); }
    | CURRYARG                  { $$ = newNode<KroCurryArgNode>(); }
    | '(' exprseq ')'           { $$ = parenthesised($2); }
    | '~' name                  { $$ = newSend("envirGet", {newKroPushLitNode($2)}); }
    | '[' arrayelems ']'        { $$ = newNode<KroDynListNode>(nullptr, $2); }
    | '(' valrange2 ')'         { $$ = $2; }
    | '(' ':' valrange3 ')'     { $$ = $3; }
    | '(' dictslotlist ')'      { $$ = newNode<KroDynDictNode>($2); }
    | expr1 '[' arglist1 ']'    { $$ = newSend("at", {$1, $3}); }
    ;

adverb
    : %empty                { $$ = nullptr; }
    | '.' name              { $$ = newKroPushLitNode($2); }
    | '.' integer           { $$ = newKroPushLitNode($2); }
    | '.' '(' exprseq ')'   { $$ = $3; }
    ;

mavars
    : mavarlist                 { $$ = newNode<KroMultiAssignVarListNode>($1, nullptr); }
    | mavarlist ELLIPSIS name   { $$ = newNode<KroMultiAssignVarListNode>($1, $3); }
    ;

mavarlist
    : name
    | mavarlist ',' name        { $$ = linkNextNode($1, $3); }
    ;

/* Message sends */

msgsend
    : name blocklist1
        { $$ = newNode<KroCallNode>($1, $2); }
    | name '(' ')' blocklist1
        { $$ = newNode<KroCallNode>($1, $4); }
    | name '(' arglist1 optkeyarglist ')' blocklist
        { $$ = newNode<KroCallNode>($1, $3, $4, $6); }
    | name '(' arglistv1 optkeyarglist ')'
        { $$ = newSpreadCall($1, $3, $4); }

    | '(' binop2 ')' blocklist1
        { $$ = newNode<KroCallNode>($2, $4); }
    | '(' binop2 ')' '(' ')' blocklist1
        { $$ = newNode<KroCallNode>($2, $6); }
    | '(' binop2 ')' '(' arglist1 optkeyarglist ')' blocklist
        { $$ = newNode<KroCallNode>($2, $5, $6, $8); }
    | '(' binop2 ')' '(' arglistv1 optkeyarglist ')'
        { $$ = newPerformList($2, $5, $6); }

    | classname '[' arrayelems ']'
        { $$ = newNode<KroDynListNode>($1, $3); }
    | classname blocklist1
        { $$ = newSend("new", {newKroPushNameNode($1), $2}); }
    | classname '(' ')' blocklist
        { $$ = newSend("new", {newKroPushNameNode($1), $4}); }
    | classname '(' keyarglist1 ')' blocklist
        { $$ = newSend("new", {newKroPushNameNode($1), $5}, $3); }
    | classname '(' arglist1 optkeyarglist ')' blocklist
        { $$ = newSend("new", {newKroPushNameNode($1), $3, $6}, $4); }
    | classname '(' arglistv1 optkeyarglist ')'
        { $$ = newPerformList(newSymbolNode("new"), joined({newKroPushNameNode($1), $3}), $4); }

    | expr '.' '(' ')' blocklist
        { $$ = newSend("value", {$1, $5}); }
    | expr '.' '(' keyarglist1 ')' blocklist
        { $$ = newSend("value", {$1, $6}, $4); }
    | expr '.' '(' arglist1 optkeyarglist ')' blocklist
        { $$ = newSend("value", {$1, $4, $7}, $5); }
    | expr '.' '(' arglistv1 optkeyarglist ')'
        { $$ = newSpreadCall(newSymbolNode("value"), joined({$1, $4}), $5); }

    | expr '.' name blocklist
        { $$ = newNode<KroCallNode>($3, $1, nullptr, $4); }
    | expr '.' name '(' ')' blocklist
        { $$ = newNode<KroCallNode>($3, $1, nullptr, $6); }
    | expr '.' name '(' keyarglist1 ')' blocklist
        { $$ = newNode<KroCallNode>($3, $1, $5, $7); }
    | expr '.' name '(' arglist1 optkeyarglist ')' blocklist
        { $$ = newNode<KroCallNode>($3, joined({$1, $5}), $6, $8); }
    | expr '.' name '(' arglistv1 optkeyarglist ')'
        { $$ = newSpreadCall($3, joined({$1, $5}), $6); }
    ;

arglist1
    : exprseq
    | arglist1 ',' exprseq      { $$ = linkNextNode($1, $3); }
    ;

arglistv1
    : '*' exprseq               { $$ = $2; }
    | arglist1 ',' '*' exprseq  { $$ = linkNextNode($1, $4); }
    ;

optkeyarglist
    : %empty                    { $$ = nullptr; }
    | ',' keyarglist1           { $$ = $2; }
    ;

keyarglist1
    : keyarg
    | keyarglist1 ',' keyarg    { $$ = linkNextNode($1, $3); }
    ;

keyarg
    : keybinop exprseq          { $$ = newNode<KroPushKeyArgNode>($1, $2); }
    ;

blocklist
    : %empty                    { $$ = nullptr; }
    | blocklist1
    ;

blocklist1
    : blocklistitem
    | blocklist1 blocklistitem  { $$ = linkNextNode($1, $2); }
    ;

blocklistitem : blockliteral | generator ;

/* Generators */

generator
    : '{' ':' exprseq { beginGenerator($3, GeneratorKind::routine); } ',' qual '}'
        { $$ = newSend("r", {newFunctionLiteral($6)}); }
    | '{' ';' exprseq { beginGenerator($3, GeneratorKind::inPlace); } ',' qual '}'
        { $$ = $6; }
    ;

nextqual
    : %empty        { $$ = takeGeneratorExpression(); }
    | ',' qual      { $$ = $2; }
    ;

qual
    : name LEFTARROW exprseq nextqual       { $$ = newGeneratorLoop($1, nullptr, $3, $4); }
    | name name LEFTARROW exprseq nextqual  { $$ = newGeneratorLoop($1, $2, $4, $5); }
    | VAR name '=' exprseq nextqual         { $$ = newGeneratorBinding($2, $4, $5); }
    | exprseq nextqual                      { $$ = newSend("if", {$1, newFunctionLiteral($2)}); }
    | ':' ':' exprseq nextqual              { $$ = newNode<KroDropNode>($3, $4); }
    | ':' WHILE exprseq nextqual            { $$ = newGeneratorWhile($3, $4); }
    ;

/* Slices and ranges */

valrangex1
    : expr1 '[' arglist1 DOTDOT ']'             { $$ = newSlice($1, $3, nullptr); }
    | expr1 '[' DOTDOT exprseq ']'              { $$ = newSlice($1, nullptr, $4); }
    | expr1 '[' arglist1 DOTDOT exprseq ']'     { $$ = newSlice($1, $3, $5); }
    ;

valrangeassign
    : expr1 '[' arglist1 DOTDOT ']' '=' expr            { $$ = newSlice($1, $3, nullptr, $7); }
    | expr1 '[' DOTDOT exprseq ']' '=' expr             { $$ = newSlice($1, nullptr, $4, $7); }
    | expr1 '[' arglist1 DOTDOT exprseq ']' '=' expr    { $$ = newSlice($1, $3, $5, $8); }
    ;

valrangexd
    : expr '.' '[' arglist1 DOTDOT ']'                      { $$ = newSlice($1, $4, nullptr); }
    | expr '.' '[' DOTDOT exprseq ']'                       { $$ = newSlice($1, nullptr, $5); }
    | expr '.' '[' arglist1 DOTDOT exprseq ']'              { $$ = newSlice($1, $4, $6); }
    | expr '.' '[' arglist1 DOTDOT ']' '=' expr             { $$ = newSlice($1, $4, nullptr, $8); }
    | expr '.' '[' DOTDOT exprseq ']' '=' expr              { $$ = newSlice($1, nullptr, $5, $8); }
    | expr '.' '[' arglist1 DOTDOT exprseq ']' '=' expr     { $$ = newSlice($1, $4, $6, $9); }
    ;

valrange2
    : exprseq DOTDOT                        { $$ = newRange($1, nullptr, nullptr); }
    | DOTDOT exprseq                        { $$ = newRange(nullptr, nullptr, $2); }
    | exprseq DOTDOT exprseq                { $$ = newRange($1, nullptr, $3); }
    | exprseq ',' exprseq DOTDOT            { $$ = newRange($1, $3, nullptr); }
    | exprseq ',' exprseq DOTDOT exprseq    { $$ = newRange($1, $3, $5); }
    ;

valrange3
    : exprseq DOTDOT                        { $$ = newLazyRange($1, nullptr, nullptr); }
    | DOTDOT exprseq                        { $$ = newLazyRange(nullptr, nullptr, $2); }
    | exprseq DOTDOT exprseq                { $$ = newLazyRange($1, nullptr, $3); }
    | exprseq ',' exprseq DOTDOT            { $$ = newLazyRange($1, $3, nullptr); }
    | exprseq ',' exprseq DOTDOT exprseq    { $$ = newLazyRange($1, $3, $5); }
    ;

/* Collections that are built when they are reached */

arrayelems
    : %empty    { $$ = nullptr; }
    | arrayelems1 optcomma
    ;

arrayelems1
    : exprseq
    | dictslotdef
    | arrayelems1 ',' exprseq       { $$ = linkNextNode($1, $3); }
    | arrayelems1 ',' dictslotdef   { $$ = linkNextNode($1, $3); }
    ;

dictslotlist
    : %empty    { $$ = nullptr; }
    | dictslotlist1
    ;

dictslotlist1
    : dictslotdef
    | dictslotlist1 ',' dictslotdef     { $$ = linkNextNode($1, $3); }
    ;

dictslotdef
    : exprseq ':' exprseq   { $$ = linkNextNode($1, $3); }
    | keybinop exprseq      { $$ = joined({newKroPushLitNode($1), $2}); }
    ;

/* Literals: as operands, as initial values, and inside other literals, where a name is a Symbol */

pushliteral
    : atom          { $$ = newKroPushLitNode($1); }
    | listlit       { $$ = newKroPushLitNode(nullptr, $1); }
    | dictlit       { $$ = newKroPushLitNode(nullptr, $1); }
    ;

slotliteral
    : atom          { $$ = newKroLiteralNode($1); }
    | listlit       { $$ = newKroLiteralNode(nullptr, $1); }
    | dictlit       { $$ = newKroLiteralNode(nullptr, $1); }
    ;

listliteral
    : atom          { $$ = newKroLiteralNode($1); }
    | name          { $$ = newKroLiteralNode($1); }
    | listlit2      { $$ = newKroLiteralNode(nullptr, $1); }
    | dictlit2      { $$ = newKroLiteralNode(nullptr, $1); }
    ;

listlit
    : '#' listlit2  { $$ = $2; }
    ;

listlit2
    : '[' literallistc ']'              { $$ = newNode<KroLitListNode>(nullptr, $2); }
    | classname '[' literallistc ']'    { $$ = newNode<KroLitListNode>($1, $3); }
    ;

literallistc
    : %empty    { $$ = nullptr; }
    | literallist1 optcomma
    ;

literallist1
    : listliteral
    | literallist1 ',' listliteral      { $$ = linkNextNode($1, $3); }
    ;

dictlit
    : '#' dictlit2  { $$ = $2; }
    ;

dictlit2
    : '(' litdictslotlist ')'           { $$ = newNode<KroLitDictNode>($2); }
    ;

litdictslotlist
    : %empty    { $$ = nullptr; }
    | litdictslotlist1
    ;

litdictslotlist1
    : litdictslotdef
    | litdictslotlist1 ',' litdictslotdef   { $$ = linkNextNode($1, $3); }
    ;

litdictslotdef
    : listliteral ':' listliteral   { $$ = linkNextNode($1, $3); }
    | keybinop listliteral          { $$ = joined({newKroPushLitNode($1), $2}); }
    ;

/* Tokens. Only a number can be negated. */

atom : integer | floatp | ASCII | STRING | SYMBOL | TRUEOBJ | FALSEOBJ | NILOBJ ;

integer
    : INTEGER
    | '-' INTEGER       { $$ = negatedInteger($2); }
    ;

floatr
    : QZ_FLOAT
    | '-' QZ_FLOAT      { $$ = negated($2); }
    ;

accidental
    : ACCIDENTAL
    | '-' ACCIDENTAL    { $$ = negatedDegree($2); }
    ;

floatp
    : floatr
    | accidental
    | floatr PIE        { $$ = timesPi($1); }
    | integer PIE       { $$ = timesPi($1); }
    | PIE
    | '-' PIE           { $$ = negated($2); }
    ;

name : NAME | WHILE ;
classname : CLASSNAME ;
keybinop : KEYBINOP ;
binop : BINOP | READWRITEVAR | '<' | '>' | '-' | '*' | '+' | '|' ;
binop2 : binop | keybinop ;

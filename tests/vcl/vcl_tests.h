/*
 * Declares the single QtTest class of the component layer, whose private slots QTest::qExec runs
 * one by one in the order they are declared here, so the groups below also run in this order. A
 * slot ending in _data is not a test itself: it fills a table, and the slot with the same name
 * minus the suffix runs once per row, reading the columns with QFETCH. Each name reads as subject,
 * condition, expected outcome. Q_OBJECT is needed so that moc makes the slots known to QtTest.
 */
#pragma once

#include <QObject>

// The tests of the component layer. Each group of slots lives in the source file named after
// its component.
class VclTests : public QObject {
    Q_OBJECT

private slots:
    // Timer
    void timer_switchedOnAgain_keepsTheIntervalUnderWay();
    void timer_intervalChangedWhileRunning_restarts();
    void timer_intervalZero_doesNotTick();
    void timer_tick_runsOnTimer();
    // QtTest finds a test's rows only by the test's name plus _data, so renaming one slot of a
    // pair means renaming the other as well; otherwise QFETCH finds no data and the test fails.
    void timer_firedByHand_runsOnTimerInAnyState_data();
    void timer_firedByHand_runsOnTimerInAnyState();
    void timer_started_countsOnlyFreshIntervals_data();
    void timer_started_countsOnlyFreshIntervals();

    // Mouse events of Panel and Label
    void components_mouseEvents_reachTheirHandlers_data();
    // A further case for a tabled test belongs in its _data slot as a new row rather than in a new
    // slot; each row carries the tag given to QTest::newRow, which names it in the test log.
    void components_mouseEvents_reachTheirHandlers();
    // A slot with no _data partner runs exactly once per run of the program.
    void label_noHandlers_consumesMouseEvents();
    void label_contextMenu_reachesAnAncestor();
    void label_longerText_doesNotGrow();
    void label_inAColouredParent_showsItsParentsColour();

    // Panel anchoring
    void panel_resized_anchoredChildrenFollow_data();
    // One test, or one row of it, can be run alone by passing its name, or name:rowtag, on the
    // command line of the test program.
    void panel_resized_anchoredChildrenFollow();
    void panel_shrunkThenGrown_stretchedChildRecovers();
    void panel_childMovedByCode_keepsItsNewDistances();
    void panel_resizedWhileHidden_anchorsWhenShown();

    // OnResize of Panel and WrapEngine
    void onResize_panelOrWrapEngine_seesTheNewSize_data();
    void onResize_panelOrWrapEngine_seesTheNewSize();

    // Key preview
    void keyPreview_key_seenOnceBeforeTheFocusedControl_data();
    void keyPreview_key_seenOnceBeforeTheFocusedControl();
    void keyPreview_handlerMovesTheFocus_seesTheKeyOnce_data();
    void keyPreview_handlerMovesTheFocus_seesTheKeyOnce();
    void keyPreview_keyOfAnotherWindow_ignored();
    void keyPreview_platformWindowMadeAnew_followed();
    void keyPreview_menuBarKeys_leftToTheMenuBar();
    void menuBarKeyboard_menuClosedByEscape_enterGoesWhereTheMenuWasOpenedFrom_data();
    void menuBarKeyboard_menuClosedByEscape_enterGoesWhereTheMenuWasOpenedFrom();
    void menuBarKeyboard_enteredWithAlt_showsTheCurrentEntryHighlighted();

    // Input watch
    void inputWatch_userInput_reportedOtherEventsNot_data();
    void inputWatch_userInput_reportedOtherEventsNot();

    // Input hold
    void inputHold_held_inputHeldBackOtherEventsServed_data();
    // QtTest uses the same test object and application for every slot, so anything a slot leaves
    // changed in the application reaches the slots declared after it.
    void inputHold_held_inputHeldBackOtherEventsServed();
    void inputHold_released_focusStayedWhereItWas();

    // Menus
    void menuItem_click_neverTogglesTheMarkByItself_data();
    void menuItem_click_neverTogglesTheMarkByItself();
    void menu_checkItems_showTheirMarks();
    void popupMenu_opened_runsOnPopupThenOpensWhenItHasItems_data();
    void popupMenu_opened_runsOnPopupThenOpensWhenItHasItems();

    // Error guard and beep
    void guarded_handlerFails_failureReported_data();
    void guarded_handlerFails_failureReported();
    void guarded_fileFails_russianSentenceWithPath_data();
    void guarded_fileFails_russianSentenceWithPath();
    void silently_handlerFails_failureSwallowed();
    void errorSinkAndBeep_replaced_returnThePreviousOne();

    // Dialogs
    void scriptedDialogs_severalRequests_answerInOrder();
    void scriptedDialogs_unscriptedRequest_failLoudly();
    void dialog_execute_bracketedByShowAndClose_data();
    void dialog_execute_bracketedByShowAndClose();

    // File dialogs
    void fileDialog_fileTypes_keepTheirTextsForQt_data();
    void fileDialog_fileTypes_keepTheirTextsForQt();
    void fileDialog_execute_requestsAndRemembers_data();
    void fileDialog_execute_requestsAndRemembers();
    void qtFileDialog_shown_designTextsAndChoiceTaken_data();
    void qtFileDialog_shown_designTextsAndChoiceTaken();
    void qtSaveDialog_existingFile_asksBeforeReplacing();
    void qtFileDialog_opened_overItsWindowWithColumnsWhole();

    // Memo and hourglass cursor
    void memo_keyPress_maySwallowTheKey_data();
    void memo_keyPress_maySwallowTheKey();
    void memo_text_holdsLineBreaksAsCrLf_data();
    void memo_text_holdsLineBreaksAsCrLf();
    void memo_returnWithoutHandler_breaksTheLine();
    void historyKeys_memoOrCellEditor_ownEditElseTheWindow_data();
    void historyKeys_memoOrCellEditor_ownEditElseTheWindow();
    void hourglass_livesOrFails_showsWhileItLives();
    void screenCursor_set_staysUntilSetAgainOrWorkEnds();

    // String grid under the user's edits and clicks
    void grid_editInPlace_keepsTheTextOnOneLine_data();
    void grid_editInPlace_keepsTheTextOnOneLine();
    void grid_editorPastesLines_committedOnOneLine();
    void grid_mouseButtons_leftAndRightOnACardChooseIt_data();
    void grid_mouseButtons_leftAndRightOnACardChooseIt();
    void grid_rightClickPastTheLastRow_keepsTheCurrentCell();
    void grid_deleteKey_runsTheHandlerUnlessEditing();
    void grid_bulkChanges_currentColumnKept();
    void grid_tab_movesTheFocusOn();
    void grid_onResize_seesTheNewWidth();

    // Word wrapping
    void wrapText_textAtAWidth_displayLines_data();
    void wrapText_textAtAWidth_displayLines();
    void wrapText_longTexts_handled_data();
    void wrapText_longTexts_handled();
    void wrapEngine_border_wrapWidthFollows_data();
    void wrapEngine_border_wrapWidthFollows();
    void wrapEngine_textWidthOrFontChanged_followed();
    void wrapEngine_copy_copiesTheWholeText();

    // String grid
    void grid_rowCountSet_countAndCurrentRow_data();
    // The string grid tests are split across two groups; because run order follows declaration
    // order, the editing and click tests run before word wrapping and these run after it.
    void grid_rowCountSet_countAndCurrentRow();
    void grid_droppedRows_comeBackEmpty();
    void grid_userMoves_chooseTheCurrentRow();
    void grid_setRow_movesAndShowsTheCurrentCell();
    void grid_deleteRow_rowsAfterMoveUp_data();
    void grid_deleteRow_rowsAfterMoveUp();
    void grid_cells_roundTripUtf8();
    void grid_editor_writesTheList();
    void grid_columnWidthSet_widthShown_data();
    void grid_columnWidthSet_widthShown();
    void grid_defaultRowHeightSet_everyRowTakesIt_data();
    void grid_defaultRowHeightSet_everyRowTakesIt();
    void grid_modify_keepsTopAndCurrentRow();
    void grid_modifyThrows_viewStillUpdated();
    void grid_millionRows_filledAndShown();
    void grid_longListChangedWhileHidden_shownRight_data();
    void grid_longListChangedWhileHidden_shownRight();
    void grid_modifiedWhileHidden_shownRight_data();
    void grid_modifiedWhileHidden_shownRight();
    void grid_displayText_isABoundedPrefix_data();
    void grid_displayText_isABoundedPrefix();
    void grid_hugeCell_drawsLikeItsBeginning();

    // Single instance
    void singleInstance_anyKey_safeNames();
    // Running the program with -functions lists the test functions, which is a quick way to see
    // whether a new declaration is picked up.
    void singleInstance_secondCopy_activatesTheFirst();
    void singleInstance_filesGiven_handedToTheFirst_data();
    void singleInstance_filesGiven_handedToTheFirst();
    void singleInstance_noRequest_ignored_data();
    void singleInstance_noRequest_ignored();
    void singleInstance_firstCopyEnds_lockFreed();
    void singleInstance_staleLock_takenOver();
    void singleInstance_hungCopy_neverStartsBeside();
    void singleInstance_race_hasOneWinner();
    void singleInstance_lockTrouble_outcomeAndReason_data();
    void singleInstance_lockTrouble_outcomeAndReason();

    // Termination signals
    void terminationRequest_received_reachesOnTerminate_data();
    // Every slot declared here needs a definition linked into the program, because the code moc
    // generates calls each one.
    void terminationRequest_received_reachesOnTerminate();
    void terminationRequest_duringAClose_endsTheProcess_data();
    void terminationRequest_duringAClose_endsTheProcess();
};

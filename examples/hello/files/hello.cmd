@echo off
rem Hello: prints a greeting in the language the user picks.
setlocal
set here=%~dp0
if /i "%1"=="de" (type "%here%greetings\de.txt") else (type "%here%greetings\en.txt")

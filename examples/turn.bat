@echo off
rem One turn of a match: Riftlane's three phases around the host's steps,
rem stopping at the first step that fails. The match folder is the first
rem parameter, without blanks, with or without its final \:
rem turn.bat C:\GAMES\MATCH1\
rem Here riftlane-host-standin.exe stands in for the host's two steps; a real
rem turn runs the host's own commands in their place.
rem Each phase gets a key through echo., so an error never waits 30 seconds
rem (cmd has no pipefail: an echo that finds the pipe closed fails nothing).
set MATCH=%~1
if "%MATCH%"=="" goto usage
rem The log's path as Riftlane makes it: a final \ or : is kept, else a \ added.
set LOG=%MATCH%
if not "%LOG:~-1%"=="\" if not "%LOG:~-1%"==":" set LOG=%LOG%\
set LOG=%LOG%Riftlane.Log
set BIN=%~dp0
echo.| "%BIN%riftlane.exe" /s %MATCH%
if errorlevel 1 goto failed
rem The host, up to its movement step: here the players' orders are applied.
"%BIN%riftlane-host-standin.exe" orders %MATCH%
if errorlevel 1 goto failed
echo.| "%BIN%riftlane.exe" /b %MATCH%
if errorlevel 1 goto failed
rem The host's movement step.
"%BIN%riftlane-host-standin.exe" move %MATCH%
if errorlevel 1 goto failed
echo.| "%BIN%riftlane.exe" /a %MATCH%
if errorlevel 1 goto failed
rem The rest of the host's turn would follow here.
exit /b 0
:failed
set CODE=%errorlevel%
echo The turn stopped at a step that ended with code %CODE%; see %LOG%.
exit /b %CODE%
:usage
echo Usage: turn.bat MATCH_FOLDER\
exit /b 2

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ConfigFile</name>
    <message>
        <source>%1应为%2V到%3V之间、最多一位小数的数值</source>
        <translation>%1 must be a value from %2 V to %3 V with at most one decimal</translation>
    </message>
    <message>
        <source>%1应为0（无）到%2</source>
        <translation>%1 must be 0 (none) to %2</translation>
    </message>
    <message>
        <source>%1最多%2个字符</source>
        <translation>%1 may have at most %2 characters</translation>
    </message>
    <message>
        <source>%1应为以13、15或18开头的11位数字</source>
        <translation>%1 must be 11 digits starting with 13, 15 or 18</translation>
    </message>
    <message>
        <source>%1应为11位数字</source>
        <translation>%1 must be 11 digits</translation>
    </message>
    <message>
        <source>%1应为%2到%3之间的整数</source>
        <translation>%1 must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>未知的键</source>
        <translation>unknown key</translation>
    </message>
    <message>
        <source>应为整数</source>
        <translation>must be a whole number</translation>
    </message>
    <message>
        <source>应为最多一位小数的数值（伏）</source>
        <translation>must be a number of volts with at most one decimal</translation>
    </message>
    <message>
        <source>应为 true 或 false</source>
        <translation>must be true or false</translation>
    </message>
    <message>
        <source>应为文本</source>
        <translation>must be text</translation>
    </message>
    <message>
        <source>应为%1项的列表</source>
        <translation>must be a list of %1 items</translation>
    </message>
    <message>
        <source>应为号码1到16的列表</source>
        <translation>must be a list of the numbers 1 to 16</translation>
    </message>
    <message>
        <source>应为号码1到16</source>
        <translation>must be a number from 1 to 16</translation>
    </message>
    <message>
        <source>缺少格式版本（应为%1）</source>
        <translation>the format version is missing (it must be %1)</translation>
    </message>
    <message>
        <source>不支持的格式版本（应为%1）</source>
        <translation>unsupported format version (it must be %1)</translation>
    </message>
    <message>
        <source>配置文件中不读取密码；要写入密码，请明确要求</source>
        <translation>passwords are not read from configuration files; to write a password, ask for it explicitly</translation>
    </message>
    <message>
        <source>应为两个汉字或字符</source>
        <translation>must be two characters (Chinese or other)</translation>
    </message>
    <message>
        <source>应为对象</source>
        <translation>must be an object</translation>
    </message>
    <message>
        <source>第%1个通道应为 %2</source>
        <translation>channel %1 must be %2</translation>
    </message>
    <message>
        <source>应为 &quot;high&quot;（高）或 &quot;low&quot;（低）</source>
        <translation>must be &quot;high&quot; or &quot;low&quot;</translation>
    </message>
    <message>
        <source>应为一个 JSON 对象</source>
        <translation>must be a JSON object</translation>
    </message>
    <message>
        <source>对象没有正确结束（缺少逗号或 }）</source>
        <translation>an object does not end properly (a comma or } is missing)</translation>
    </message>
    <message>
        <source>键后缺少冒号</source>
        <translation>a colon is missing after a key</translation>
    </message>
    <message>
        <source>列表没有正确结束（缺少逗号或 ]）</source>
        <translation>a list does not end properly (a comma or ] is missing)</translation>
    </message>
    <message>
        <source>值之间缺少逗号</source>
        <translation>a comma is missing between values</translation>
    </message>
    <message>
        <source>无效的值</source>
        <translation>invalid value</translation>
    </message>
    <message>
        <source>文件在数字处意外结束</source>
        <translation>the file ends inside a number</translation>
    </message>
    <message>
        <source>无效的数字</source>
        <translation>invalid number</translation>
    </message>
    <message>
        <source>无效的转义序列</source>
        <translation>invalid escape sequence</translation>
    </message>
    <message>
        <source>文本不是有效的 UTF-8</source>
        <translation>the text is not valid UTF-8</translation>
    </message>
    <message>
        <source>文本缺少结尾的引号</source>
        <translation>a text is missing its closing quote</translation>
    </message>
    <message>
        <source>应以 { 开始</source>
        <translation>must begin with {</translation>
    </message>
    <message>
        <source>嵌套太深</source>
        <translation>nested too deeply</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>结尾后还有多余的内容</source>
        <translation>there is more after the end</translation>
    </message>
    <message>
        <source>无法解析</source>
        <translation>cannot be parsed</translation>
    </message>
    <message>
        <source>不是有效的 JSON：第 %1 行第 %2 列，%3</source>
        <translation>not valid JSON: line %1, column %2: %3</translation>
    </message>
    <message>
        <source>%1不能含控制字符（如换行、制表符）</source>
        <translation>%1 may not contain control characters (such as line breaks or tabs)</translation>
    </message>
    <message>
        <source>%1：重复的键（第 %2 行再次出现）</source>
        <translation>%1: key given twice (again on line %2)</translation>
    </message>
    <message>
        <source>%1最多%2个字符（现有%3个）</source>
        <translation>%1 may have at most %2 characters (it has %3)</translation>
    </message>
    <message>
        <source>%1最多%2个字符（现有%3个；表情符号等字符每个占两个字符的位置，共占%4个）</source>
        <translation>%1 may have at most %2 characters (it has %3; an emoji or the like takes the room of two characters, %4 in all)</translation>
    </message>
    <message>
        <source>%1最多%2个字符（现有%3个；表情符号等字符每个占两个或更多字符的位置，共占%4个）</source>
        <translation>%1 may have at most %2 characters (it has %3; an emoji or the like takes the room of two or more characters, %4 in all)</translation>
    </message>
</context>
<context>
    <name>DataFolderTexts</name>
    <message>
        <source>无法建立文件夹 %1（%2）</source>
        <translation>Cannot make the folder %1 (%2)</translation>
    </message>
    <message>
        <source>无法使用文件夹 %1（%2）</source>
        <translation>Cannot use the folder %1 (%2)</translation>
    </message>
    <message>
        <source>%1 是指向 %2 的符号链接，而 %2 不是本用户自己的文件夹</source>
        <translation>%1 is a symbolic link to %2, and %2 is not a folder of your own</translation>
    </message>
    <message>
        <source>%1 不是文件夹</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>文件夹 %1 属于其他用户</source>
        <translation>The folder %1 belongs to another user</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>Cannot make the folder %1</translation>
    </message>
</context>
<context>
    <name>Fields</name>
    <message>
        <source>DI1</source>
        <translation>DI1</translation>
    </message>
    <message>
        <source>DI2</source>
        <translation>DI2</translation>
    </message>
    <message>
        <source>DI3</source>
        <translation>DI3</translation>
    </message>
    <message>
        <source>DI4</source>
        <translation>DI4</translation>
    </message>
    <message>
        <source>AI1高</source>
        <translation>AI1 hi</translation>
    </message>
    <message>
        <source>AI2高</source>
        <translation>AI2 hi</translation>
    </message>
    <message>
        <source>AI3高</source>
        <translation>AI3 hi</translation>
    </message>
    <message>
        <source>AI4高</source>
        <translation>AI4 hi</translation>
    </message>
    <message>
        <source>AI1低</source>
        <translation>AI1 lo</translation>
    </message>
    <message>
        <source>AI2低</source>
        <translation>AI2 lo</translation>
    </message>
    <message>
        <source>AI3低</source>
        <translation>AI3 lo</translation>
    </message>
    <message>
        <source>AI4低</source>
        <translation>AI4 lo</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Hi</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Lo</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>继电器1</source>
        <translation>Relay 1</translation>
    </message>
    <message>
        <source>继电器2</source>
        <translation>Relay 2</translation>
    </message>
    <message>
        <source>继电器3</source>
        <translation>Relay 3</translation>
    </message>
    <message>
        <source>通道有效</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>报警电平</source>
        <translation>Alarm level</translation>
    </message>
    <message>
        <source>报警继电器</source>
        <translation>Alarm relay</translation>
    </message>
    <message>
        <source>报警号码</source>
        <translation>Alarm numbers</translation>
    </message>
    <message>
        <source>报警信息</source>
        <translation>Alarm text</translation>
    </message>
    <message>
        <source>报警次数</source>
        <translation>Alarm count</translation>
    </message>
    <message>
        <source>报警时间间隔</source>
        <translation>Alarm interval</translation>
    </message>
    <message>
        <source>窗口系数</source>
        <translation>Window coefficient</translation>
    </message>
    <message>
        <source>抖动延时</source>
        <translation>Debounce delay</translation>
    </message>
    <message>
        <source>号码%1</source>
        <translation>Number %1</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the numbers of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1的报警电平</source>
        <translation>alarm level of %1</translation>
    </message>
</context>
<context>
    <name>FileTexts</name>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>文件不存在（路径中有一段不是文件夹）</source>
        <translation>the file does not exist (a part of the path is not a folder)</translation>
    </message>
    <message>
        <source>没有读取这个文件的权限</source>
        <translation>no permission to read this file</translation>
    </message>
    <message>
        <source>符号链接太多，可能指回了自己</source>
        <translation>too many symbolic links; one may point back to itself</translation>
    </message>
    <message>
        <source>路径太长</source>
        <translation>the path is too long</translation>
    </message>
    <message>
        <source>是一个文件夹，不是文件</source>
        <translation>is a folder, not a file</translation>
    </message>
    <message>
        <source>无法读取（%1）</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>是一个管道（FIFO），不是普通文件</source>
        <translation>is a pipe (FIFO), not a regular file</translation>
    </message>
    <message>
        <source>是一个设备，不是普通文件</source>
        <translation>is a device, not a regular file</translation>
    </message>
    <message>
        <source>是一个套接字，不是普通文件</source>
        <translation>is a socket, not a regular file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>文件太大（超过 1 MiB 的上限）</source>
        <translation>the file is too large (over the limit of 1 MiB)</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>没有在这个文件夹中写入的权限</source>
        <translation>no permission to write in this folder</translation>
    </message>
    <message>
        <source>文件夹在只读的文件系统上</source>
        <translation>the folder is on a read-only file system</translation>
    </message>
    <message>
        <source>无法写入（%1）</source>
        <translation>cannot be written (%1)</translation>
    </message>
</context>
<context>
    <name>FrameText</name>
    <message>
        <source>版本号</source>
        <translation>firmware version</translation>
    </message>
    <message>
        <source>开关量%1</source>
        <translation>digital input %1</translation>
    </message>
    <message>
        <source>模拟量%1</source>
        <translation>analog input %1</translation>
    </message>
    <message>
        <source>无帧头</source>
        <translation>no frame head</translation>
    </message>
    <message>
        <source>不完整</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>无法识别的帧</source>
        <translation>unrecognised frame</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>factory reset</translation>
    </message>
    <message>
        <source>继电器%1开</source>
        <translation>relay %1 on</translation>
    </message>
    <message>
        <source>继电器%1关</source>
        <translation>relay %1 off</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>password</translation>
    </message>
    <message>
        <source>无效数据 %1 字节（%2）</source>
        <translation>invalid data, %1 bytes (%2)</translation>
    </message>
    <message>
        <source>（另有 %1 个多余字节）</source>
        <translation>(and %1 extra bytes)</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the captions of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>继电器控制</source>
        <translation>relays</translation>
    </message>
    <message>
        <source>模拟量</source>
        <translation>analog inputs</translation>
    </message>
    <message>
        <source>开关量</source>
        <translation>digital inputs</translation>
    </message>
    <message>
        <source>%1：不是应答，操作码 %2</source>
        <translation>%1: not an answer, operation code %2</translation>
    </message>
    <message>
        <source>%1：模块不应答这个命令</source>
        <translation>%1: the module does not answer this command</translation>
    </message>
    <message>
        <source>%1：应答不完整，应为 %2 字节</source>
        <translation>%1: answer incomplete, should be %2 bytes</translation>
    </message>
    <message>
        <source>命令%1</source>
        <translation>command %1</translation>
    </message>
    <message>
        <source>号码</source>
        <translation>number</translation>
    </message>
    <message>
        <source>查询 %1</source>
        <translation>query %1</translation>
    </message>
    <message>
        <source>设置 %1</source>
        <translation>set %1</translation>
    </message>
    <message>
        <source>应答 %1</source>
        <translation>answer %1</translation>
    </message>
    <message>
        <source>应答 %1：不对应任何通道或号码</source>
        <translation>answer %1: names no channel or number</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>确认退出</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>短信报警模块进入正常模式后，点“确定”按钮</source>
        <translation>Once the SMS alarm module is in normal mode, press &quot;OK&quot;.</translation>
    </message>
    <message>
        <source>请确认连接的端口是否正确，模块是否进入正常工作模式？</source>
        <translation>No answer. Is the right port connected, and is the module in normal operating mode?</translation>
    </message>
    <message>
        <source>是否需要重新设置通信串口？</source>
        <translation>Choose the serial port again?</translation>
    </message>
    <message>
        <source>号码%1，输入手机号码位数不足，将不修改该手机号码！</source>
        <translation>Number %1 has too few digits: it will not be changed!</translation>
    </message>
    <message>
        <source>请输入1~15！</source>
        <translation>Please enter 1 to 15!</translation>
    </message>
    <message>
        <source>请输入1~255数据”！</source>
        <translation>Please enter a number from 1 to 255!</translation>
    </message>
    <message>
        <source>请输入数字或“.”！</source>
        <translation>Please enter digits or &quot;.&quot;.</translation>
    </message>
    <message>
        <source>请输入数字符！</source>
        <translation>Please enter digits only!</translation>
    </message>
    <message>
        <source>请输入数字！</source>
        <translation>Please enter digits!</translation>
    </message>
    <message>
        <source>输入数据超出范围！</source>
        <translation>The value is out of range!</translation>
    </message>
    <message>
        <source>输入数据格式错误！</source>
        <translation>The value has the wrong format!</translation>
    </message>
    <message>
        <source>小数位数最大为1！</source>
        <translation>At most one decimal place!</translation>
    </message>
    <message>
        <source>请输入0到2.0V之间的数值！</source>
        <translation>Please enter a value from 0 to 2.0 V!</translation>
    </message>
    <message>
        <source>请输入0~255之间的数值！</source>
        <translation>Please enter a value from 0 to 255!</translation>
    </message>
    <message>
        <source>无正确的返回信息，请确认连接及模块正确后，重新点“查询”按钮。</source>
        <translation>No valid answer from the module. Check the connection and the module, then press &quot;Read&quot; again.</translation>
    </message>
    <message>
        <source>密码长度不足，请输入两位密码！</source>
        <translation>The password is too short: please enter two characters!</translation>
    </message>
    <message>
        <source>请重新输入两个字节的汉字或字符！</source>
        <translation>The password is two characters (Chinese or other): please enter it again!</translation>
    </message>
    <message>
        <source>是否将短信报警模块恢复出厂参数设置？</source>
        <translation>Restore the factory settings of the SMS alarm module?</translation>
    </message>
    <message>
        <source>请重新给短信报警模块上电！</source>
        <translation>Please switch the SMS alarm module off and on again!</translation>
    </message>
    <message>
        <source>号码存在未设定的电话号码，若采用默认的电话号码“13500000000”。</source>
        <translation>Some phone numbers are empty. Use the default number &quot;13500000000&quot; for them?</translation>
    </message>
    <message>
        <source>您输入的 号码%1 非1开头，请重新设置号码后，再次设置号码。</source>
        <translation>Number %1 does not start with 1. Please correct it and set the numbers again.</translation>
    </message>
    <message>
        <source>您输入的 号码%1 非13、15、18开头，请重新设置号码后，再次设置号码。</source>
        <translation>Number %1 does not start with 13, 15 or 18. Please correct it and set the numbers again.</translation>
    </message>
    <message>
        <source>以下参数不是有效的数值：%1。
本次没有写入任何参数，请修改后再点“设置”按钮。</source>
        <translation>These settings are not valid numbers: %1.
Nothing has been written. Please correct them, then press &quot;Write&quot; again.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>界面语言将在下次启动本程序时生效。
The new language takes effect the next time the program starts.</source>
        <translation>The new language takes effect the next time the program starts.
界面语言将在下次启动本程序时生效。</translation>
    </message>
    <message>
        <source>警告！</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>端口错误</source>
        <translation>Port error</translation>
    </message>
    <message>
        <source>确认退出</source>
        <comment>the box&apos;s title</comment>
        <translation>Exit</translation>
    </message>
    <message>
        <source>无法打开配置文件“%1”：
%2
参数表没有改动。</source>
        <translation>Cannot open the configuration file &quot;%1&quot;:
%2
The settings sheet was not changed.</translation>
    </message>
    <message>
        <source>无法保存配置文件“%1”：
%2</source>
        <translation>Cannot save the configuration file &quot;%1&quot;:
%2</translation>
    </message>
    <message>
        <source>以下参数的值不能保存，请修改后再保存：
%1</source>
        <translation>These settings cannot be saved; correct them and save again:
%1</translation>
    </message>
    <message>
        <source>无法保存写入前的备份：%1</source>
        <translation>Cannot save the backup taken before the write: %1</translation>
    </message>
    <message>
        <source>还没有备份。
写入、恢复出厂设置或修改密码之前，模块已读出的参数会自动备份到 %1。</source>
        <translation>There are no backups yet.
Before a write, a factory reset or a password change, the settings read from the module are backed up to %1.</translation>
    </message>
    <message>
        <source>无法保存通信记录 %1：%2</source>
        <translation>Cannot save the traffic record %1: %2</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1：写入 %2，回读 %3</source>
        <translation>%1: wrote %2, read back %3</translation>
    </message>
    <message>
        <source>%1：写入 %2，未读回</source>
        <translation>%1: wrote %2, not read back</translation>
    </message>
    <message>
        <source>以下参数写入后回读的值与写入的值不同，仍标为红色：
%1</source>
        <translation>These settings read back different from what was written and stay red:
%1</translation>
    </message>
    <message>
        <source>写入后回读校验没有完成，以下参数未能确认已写入，仍标为红色：
%1</source>
        <translation>The read-back after the write did not finish; these settings are not confirmed and stay red:
%1</translation>
    </message>
    <message>
        <source>有 %1 项修改未写入模块。
确认退出</source>
        <translation>%1 changes have not been written to the module.
Exit the program?</translation>
    </message>
    <message>
        <source>%1不能含控制字符（如换行、制表符）：粘贴或拖入的文字没有放进去。</source>
        <translation>%1 may not contain control characters (such as line breaks or tabs): the pasted or dropped text was not put in.</translation>
    </message>
    <message>
        <source>没有可保存的参数：还没有从模块读取、从文件打开或修改过任何参数。</source>
        <translation>Nothing to save: no setting has been read from the module, opened from a file or edited yet.</translation>
    </message>
    <message>
        <source>没有应答的一步：%1（共发送 %2 次）</source>
        <translation>The step that went unanswered: %1 (sent %2 times)</translation>
    </message>
</context>
<context>
    <name>NetworkTexts</name>
    <message>
        <source>网络地址 %1 不对：</source>
        <translation>The network address %1 is not valid: </translation>
    </message>
    <message>
        <source>只能以 tcp:// 或 rfc2217:// 开头。</source>
        <translation>it must begin with tcp:// or rfc2217://.</translation>
    </message>
    <message>
        <source>应为 [IPv6 地址]:端口。</source>
        <translation>it should be [IPv6 address]:port.</translation>
    </message>
    <message>
        <source>方括号中应为 IPv6 地址。</source>
        <translation>the brackets should hold an IPv6 address.</translation>
    </message>
    <message>
        <source>缺少端口号，应为 主机:端口。</source>
        <translation>the port number is missing; it should be host:port.</translation>
    </message>
    <message>
        <source>IPv6 地址应写在方括号中，如 tcp://[::1]:4001。</source>
        <translation>an IPv6 address goes in brackets, as in tcp://[::1]:4001.</translation>
    </message>
    <message>
        <source>缺少主机名或 IP 地址。</source>
        <translation>the host name or IP address is missing.</translation>
    </message>
    <message>
        <source>主机名中不能有空格、“/”或“@”。</source>
        <translation>a host name cannot contain spaces, &quot;/&quot; or &quot;@&quot;.</translation>
    </message>
    <message>
        <source>端口号应为 1 到 65535 之间的整数。</source>
        <translation>the port must be a whole number from 1 to 65535.</translation>
    </message>
    <message>
        <source>quiet 应为 1 到 %1 之间的毫秒数。</source>
        <translation>quiet must be from 1 to %1 milliseconds.</translation>
    </message>
    <message>
        <source>服务器关闭了连接，可能有另一个客户端接管了这个端口</source>
        <translation>the server closed the connection; another client may have taken the port over</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>找不到主机 %1：这个名称无法解析%2。
请检查地址的拼写，以及本机的网络和 DNS 设置。</source>
        <translation>Host %1 not found: the name does not resolve%2.
Check the spelling of the address, and this computer&apos;s network and DNS settings.</translation>
    </message>
    <message>
        <source>%1 拒绝了连接：这个端口上没有服务在监听%2。
请确认串口服务器的地址和端口号，以及它的网络串口功能已开启。</source>
        <translation>%1 refused the connection: nothing listens on that port%2.
Check the serial device server&apos;s address and port number, and that its network serial function is on.</translation>
    </message>
    <message>
        <source>连接 %1 在 %2 秒内没有应答。
请检查网络是否通畅、地址是否正确，以及防火墙是否放行这个端口。</source>
        <translation>No answer from %1 within %2 seconds.
Check that the network is up, the address is right and no firewall blocks the port.</translation>
    </message>
    <message>
        <source>%1 接受连接后随即关闭了它%2。
这个端口可能正被另一个客户端使用：请关闭其它连接后重试。</source>
        <translation>%1 accepted the connection and closed it at once%2.
Another client may be using the port: close the other connection and try again.</translation>
    </message>
    <message>
        <source>（服务器说：“%1”）</source>
        <translation> (the server said: &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>无法连接 %1%2。</source>
        <translation>Cannot connect to %1%2.</translation>
    </message>
    <message>
        <source>与模块的网络连接已断开（%1）。
请检查网络和串口服务器后，重新连接 %2。</source>
        <translation>The network connection to the module was lost (%1).
Check the network and the serial device server, then connect to %2 again.</translation>
    </message>
    <message>
        <source>无校验</source>
        <translation>no parity</translation>
    </message>
    <message>
        <source>奇校验</source>
        <translation>odd parity</translation>
    </message>
    <message>
        <source>偶校验</source>
        <translation>even parity</translation>
    </message>
    <message>
        <source>标记校验</source>
        <translation>mark parity</translation>
    </message>
    <message>
        <source>空格校验</source>
        <translation>space parity</translation>
    </message>
    <message>
        <source>服务器不肯以二进制方式发送（BINARY）</source>
        <translation>the server will not send in binary (BINARY)</translation>
    </message>
    <message>
        <source>服务器不肯以二进制方式接收（BINARY）</source>
        <translation>the server will not receive in binary (BINARY)</translation>
    </message>
    <message>
        <source>服务器不支持设置串口参数（COM-PORT-OPTION）</source>
        <translation>the server cannot set the line (COM-PORT-OPTION)</translation>
    </message>
    <message>
        <source>服务器对串口参数的确认不完整</source>
        <translation>the server&apos;s acknowledgement of the settings was incomplete</translation>
    </message>
    <message>
        <source>波特率设成了 %1，而不是 %2</source>
        <translation>baud rate set to %1, not %2</translation>
    </message>
    <message>
        <source>数据位设成了 %1，而不是 8</source>
        <translation>data bits set to %1, not 8</translation>
    </message>
    <message>
        <source>校验设成了%1，而不是无校验</source>
        <translation>parity set to %1, not none</translation>
    </message>
    <message>
        <source>停止位设成了 %1，而不是 1</source>
        <translation>stop bits set to %1, not 1</translation>
    </message>
    <message>
        <source>服务器发来了 Telnet 协商，这是 RFC 2217 端口</source>
        <translation>the server sent Telnet negotiation: this is an RFC 2217 port</translation>
    </message>
    <message>
        <source>（rfc2217:// 用于 RFC 2217 端口，由本软件把串口设为 9600，8N1；tcp:// 用于原始 TCP 端口，字节原样传递，串口须在串口服务器上设为 9600，8N1。）</source>
        <translation>(rfc2217:// is for RFC 2217 ports, where this program sets the serial port to 9600, 8N1; tcp:// is for raw TCP ports, which pass the bytes as they are, and whose serial port must be set to 9600, 8N1 on the serial device server.)</translation>
    </message>
    <message>
        <source>%1 发来了 Telnet 协商：这是 RFC 2217 端口，不是原始 TCP 端口，收到的字节不能当作数据。
请改用 %2 连接。
%3</source>
        <translation>%1 sent Telnet negotiation: this is an RFC 2217 port, not a raw TCP port, and the bytes received cannot be taken as data.
Connect with %2 instead.
%3</translation>
    </message>
    <message>
        <source>%1 接受了连接，但在 %2 秒内没有回应串口参数设置（RFC 2217）。
这个端口可能是原始 TCP 端口：请确认它的串口已设为 9600，8N1 后改用 %3 连接。
%4</source>
        <translation>%1 accepted the connection but did not answer the line settings (RFC 2217) within %2 seconds.
The port may be raw TCP: make sure its serial port is set to 9600, 8N1, then connect with %3 instead.
%4</translation>
    </message>
    <message>
        <source>%1 拒绝了串口参数 9600，8N1%2。
这个端口使用 Telnet（RFC 2217），但不接受本软件的设置：请在串口服务器上允许客户端设置串口参数；或把这个串口设为 9600，8N1、改为原始 TCP 方式，再用 %3 连接。
%4</source>
        <translation>%1 refused the line settings 9600, 8N1%2.
The port speaks Telnet (RFC 2217) but does not accept this program&apos;s settings: allow clients to set the serial port on the serial device server, or set the port to 9600, 8N1 in raw TCP mode and connect with %3.
%4</translation>
    </message>
    <message>
        <source>pace 应为 fast 或 normal。</source>
        <translation>pace must be fast or normal.</translation>
    </message>
    <message>
        <source>未知的选项 %1（只有 quiet=毫秒 和 pace=fast）。</source>
        <translation>unknown option %1 (only quiet=milliseconds and pace=fast).</translation>
    </message>
</context>
<context>
    <name>PortTexts</name>
    <message>
        <source>串口已经打开，请关闭其它程序重试</source>
        <translation>The serial port is already open. Close the other program and try again.</translation>
    </message>
    <message>
        <source>本机没有这个串口，请选择其它串口重试</source>
        <translation>This computer has no such serial port. Choose another port and try again.</translation>
    </message>
    <message>
        <source>没有使用串口 %1 的权限。
请把当前用户加入 dialout 组（sudo usermod -aG dialout $USER），然后注销并重新登录，使新的组在本次登录中生效，再重试。</source>
        <translation>No permission to use serial port %1.
Add the current user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again so that the new group applies to your login, and try again.</translation>
    </message>
    <message>
        <source>没有使用串口 %1 的权限：用户 %2 已在 %3 组中，但本次登录还没有这个组。
请注销并重新登录；或在终端运行 newgrp %3，再从那个终端启动本程序。</source>
        <translation>No permission to use serial port %1: user %2 is in the group %3, but this login does not have that group yet.
Log out and log in again; or run newgrp %3 in a terminal and start this program from that terminal.</translation>
    </message>
    <message>
        <source>没有使用串口 %1 的权限：它属于 %2 组，用户 %3 不在该组中。
请运行 sudo usermod -aG %2 %3 把用户加入该组，然后注销并重新登录（新的组在新的登录中才生效），再重试。</source>
        <translation>No permission to use serial port %1: it belongs to the group %2, and user %3 is not in that group.
Run sudo usermod -aG %2 %3 to add the user to the group, then log out and log in again (a new group applies only from a new login), and try again.</translation>
    </message>
    <message>
        <source>%1（PID %2）</source>
        <translation>%1 (PID %2)</translation>
    </message>
    <message>
        <source>
占用它的程序：%1。</source>
        <translation>
Programs using it: %1.</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the names of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>
USB 转串口线刚插上时，ModemManager 常会先打开它探测一番：请稍等片刻再试，或让 ModemManager 忽略这个设备。</source>
        <translation>
A USB serial adapter that has just been plugged in is often opened first by ModemManager to probe it: wait a moment and try again, or make ModemManager ignore this device.</translation>
    </message>
    <message>
        <source>
%1 在列出之后已不存在：设备可能已被拔出。请重新插上后再选择它。</source>
        <translation>
%1 has gone since the list was made: the device may have been unplugged. Plug it in again, then choose it.</translation>
    </message>
    <message>
        <source>命令行给出的串口</source>
        <translation>port given on the command line</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>无法打开串口 %1</source>
        <translation>Cannot open the serial port %1</translation>
    </message>
    <message>
        <source>%1 不是串口设备，请选择串口</source>
        <translation>%1 is not a serial port; choose a serial port</translation>
    </message>
    <message>
        <source>设备已拔出或不再响应</source>
        <translation>the device was unplugged or stopped responding</translation>
    </message>
    <message>
        <source>读取失败，另一端可能已关闭</source>
        <translation>reading failed; the other end may have closed</translation>
    </message>
    <message>
        <source>写入失败</source>
        <translation>writing failed</translation>
    </message>
    <message>
        <source>没有使用权限</source>
        <translation>no permission to use it</translation>
    </message>
    <message>
        <source>串口出错</source>
        <translation>serial port error</translation>
    </message>
    <message>
        <source>与模块的串口 %1 连接已断开：%2。
请检查串口线或USB转串口线后，重新选择串口并连接。</source>
        <translation>The serial connection %1 to the module was lost: %2.
Check the serial cable or USB serial adapter, then choose the port and connect again.</translation>
    </message>
    <message>
        <source>没有使用串口 %1 的权限。
请让本机的管理员允许当前用户使用这个设备，再重试。</source>
        <translation>No permission to use serial port %1.
Ask this computer&apos;s administrator to allow the current user to use the device, and try again.</translation>
    </message>
</context>
<context>
    <name>StartTexts</name>
    <message>
        <source>未知的选项：%1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>--lang 缺少值（zh 或 en）</source>
        <translation>--lang needs a value (zh or en)</translation>
    </message>
    <message>
        <source>未知的语言“%1”（应为 zh 或 en）</source>
        <translation>unknown language &quot;%1&quot; (zh or en)</translation>
    </message>
    <message>
        <source>kx51：%1
用 kx51 --help 查看用法。
</source>
        <translation>kx51: %1
See kx51 --help for the usage.
</translation>
    </message>
    <message>
        <source>显示本帮助并退出</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>显示本程序的名称和版本并退出</source>
        <translation>Show the program&apos;s name and version and exit</translation>
    </message>
    <message>
        <source>本次运行的界面语言：zh（中文）或 en（英文）；不给出时为“语言”菜单选定的语言，最初为中文</source>
        <translation>The language of the windows for this run: zh (Chinese) or en (English); without it, the one chosen in the menu Language, Chinese at first</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>port</translation>
    </message>
    <message>
        <source>加入串口列表的串口设备路径（伪终端、socat 建立的链接也可以），或串口服务器上模块的网络地址（tcp://主机:端口、rfc2217://主机:端口）；第一个被选中</source>
        <translation>Serial device paths to add to the port list (a pseudo-terminal or a socat link will do), or network addresses of modules behind serial device servers (tcp://HOST:PORT, rfc2217://HOST:PORT); the first one is selected</translation>
    </message>
    <message>
        <source>用法：kx51 [选项] [串口...]
设置和维护 KX51M0203 短信报警模块。
</source>
        <translation>Usage: kx51 [options] [port...]
Configures and services the KX51M0203 SMS alarm module.
</translation>
    </message>
    <message>
        <source>
选项：
</source>
        <translation>
Options:
</translation>
    </message>
    <message>
        <source>
参数：
</source>
        <translation>
Arguments:
</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the names of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>选项 %1 不带值</source>
        <translation>option %1 takes no value</translation>
    </message>
</context>
<context>
    <name>StepText</name>
    <message>
        <source>读取</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>回读</source>
        <translation>Reading back</translation>
    </message>
    <message>
        <source>通道 %1/%2</source>
        <translation>channel %1/%2</translation>
    </message>
    <message>
        <source>号码 %1/%2</source>
        <translation>number %1/%2</translation>
    </message>
</context>
<context>
    <name>UiKit</name>
    <message>
        <source>未读取：此项尚未从模块读到，也没有从文件打开或修改过；显示的不是已知的设置，保存配置时不含此项</source>
        <translation>Not read: not yet read from the module, opened from a file or edited; this is no known setting, and saving a configuration leaves it out</translation>
    </message>
</context>
<context>
    <name>kx51::App</name>
    <message>
        <source>当前通信串口：  </source>
        <translation>Port:  </translation>
    </message>
</context>
<context>
    <name>kx51::BackupDialog</name>
    <message>
        <source>恢复备份</source>
        <translation>Restore backup</translation>
    </message>
    <message>
        <source>%1    %2</source>
        <translation>%1    %2</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>写入、恢复出厂设置或修改密码之前自动保存的模块参数（最新 %1 份）。恢复的参数填入参数表，与模块不同的参数标为红色，由“设  置”和“设置号码”写入。</source>
        <translation>Module settings saved automatically before each write, factory reset or password change (the newest %1). A restored backup fills the sheet; settings that differ from the module turn red and are written by &quot;Write&quot; and &quot;Set numbers&quot;.</translation>
    </message>
</context>
<context>
    <name>kx51::ConfigFiles</name>
    <message>
        <source>打开配置</source>
        <translation>Open configuration</translation>
    </message>
    <message>
        <source>配置文件 (*%1);;所有文件 (*)</source>
        <translation>Configuration files (*%1);;All files (*)</translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>配置文件 (*%1)</source>
        <translation>Configuration files (*%1)</translation>
    </message>
    <message>
        <source>%1：不是有效的数值</source>
        <translation>%1: not a valid number</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>已保存到 %1</source>
        <translation>Saved to %1</translation>
    </message>
</context>
<context>
    <name>kx51::DebugPage</name>
    <message>
        <source>短信报警模块调试界面</source>
        <translation>SMS Alarm Module Testing</translation>
    </message>
    <message>
        <source>继电器控制</source>
        <translation>Relays</translation>
    </message>
    <message>
        <source>继电器%1开</source>
        <translation>Relay %1 on</translation>
    </message>
    <message>
        <source>继电器%1关</source>
        <translation>Relay %1 off</translation>
    </message>
    <message>
        <source>读开关量</source>
        <translation>Digital inputs</translation>
    </message>
    <message>
        <source>读取开关量</source>
        <translation>Read inputs</translation>
    </message>
    <message>
        <source>开关量%1：</source>
        <translation>DI%1:</translation>
    </message>
    <message>
        <source>读取模拟量（单位：V）</source>
        <translation>Analog inputs (in V)</translation>
    </message>
    <message>
        <source>读取模拟量</source>
        <translation>Read inputs</translation>
    </message>
    <message>
        <source>模拟量%1：</source>
        <translation>AI%1:</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
</context>
<context>
    <name>kx51::FactoryPage</name>
    <message>
        <source>短信报警模块出厂设置及密码设置界面</source>
        <translation>SMS Alarm Module Factory Settings and Password</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>注意：恢复出厂设置，需重启短信报警模块！</source>
        <translation>Note: after a factory reset, restart the SMS alarm module!</translation>
    </message>
    <message>
        <source>密码设置</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>显示或隐藏密码</source>
        <translation>Show or hide the password</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>查询密码</source>
        <translation>Read password</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>注意：密码长度为两个汉字或字符！</source>
        <translation>Note: the password is two characters (Chinese or other)!</translation>
    </message>
</context>
<context>
    <name>kx51::MainWindow</name>
    <message>
        <source>短信模块</source>
        <translation>SMS modules</translation>
    </message>
    <message>
        <source>GPRS模块</source>
        <translation>GPRS modules</translation>
    </message>
    <message>
        <source>无线数传模块</source>
        <translation>Radio modems</translation>
    </message>
    <message>
        <source>测控模块</source>
        <translation>I/O modules</translation>
    </message>
    <message>
        <source>%1 短信报警模块设置软件</source>
        <translation>%1 SMS Alarm Module Settings</translation>
    </message>
    <message>
        <source>出厂设置及密码</source>
        <translation>Factory Settings and Password</translation>
    </message>
    <message>
        <source>报警通道设置</source>
        <translation>Alarm Channels</translation>
    </message>
    <message>
        <source>调试功能</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>号码设置</source>
        <translation>Phone Numbers</translation>
    </message>
    <message>
        <source>设置串口</source>
        <translation>Change port</translation>
    </message>
    <message>
        <source>退 出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>短信报警模块 产品资料及技术支持：%1</source>
        <translation>SMS alarm module documents and support: %1</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>打开配置…</source>
        <translation>Open configuration…</translation>
    </message>
    <message>
        <source>保存配置…</source>
        <translation>Save configuration…</translation>
    </message>
    <message>
        <source>恢复备份…</source>
        <translation>Restore backup…</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>通信记录</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>离线编辑：未连接模块</source>
        <translation>Offline: no module connected</translation>
    </message>
    <message>
        <source>%1（第 %2 次发送）</source>
        <translation>%1 (send %2)</translation>
    </message>
</context>
<context>
    <name>kx51::PendingPanel</name>
    <message>
        <source>待写入</source>
        <translation>To be written</translation>
    </message>
    <message>
        <source>标为红色的参数：模块中的值 → 将写入的值</source>
        <translation>Settings marked red: value in the module → value to be written</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>（未读取）</source>
        <translation>(not read)</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1：%2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>待写入（%1）</source>
        <translation>To be written (%1)</translation>
    </message>
</context>
<context>
    <name>kx51::PhoneBook</name>
    <message>
        <source>已停止设置号码：已写入 %1 个号码，没有写入的仍标为红色</source>
        <translation>Stopped writing the numbers: %1 written; those not written are still red</translation>
    </message>
    <message>
        <source>已停止查询号码：没有读到的号码标为未读取</source>
        <translation>Stopped reading the numbers: those not read are marked unread</translation>
    </message>
</context>
<context>
    <name>kx51::PhonePage</name>
    <message>
        <source>号码设置</source>
        <translation>Phone numbers</translation>
    </message>
    <message>
        <source>号码%1</source>
        <translation>No. %1</translation>
    </message>
    <message>
        <source>查询号码</source>
        <translation>Read numbers</translation>
    </message>
    <message>
        <source>设置号码</source>
        <translation>Set numbers</translation>
    </message>
    <message>
        <source>仅设置选中的号码！</source>
        <translation>Sets only the numbers you have changed!</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>查询版本</source>
        <translation>Read version</translation>
    </message>
</context>
<context>
    <name>kx51::PortWindow</name>
    <message>
        <source>%1 串口设置</source>
        <translation>%1 Port</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>连 接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>退 出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>离线编辑</source>
        <translation>Edit offline</translation>
    </message>
    <message>
        <source>不连接模块，编辑参数并保存为配置文件</source>
        <translation>Edit settings without a module and save them as a configuration file</translation>
    </message>
    <message>
        <source>网络地址：tcp://主机:端口</source>
        <translation>Network address: tcp://host:port</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 不是网络地址：应以 tcp:// 或 rfc2217:// 开头，如 tcp://192.168.1.20:4001。</source>
        <translation>%1 is not a network address: it should begin with tcp:// or rfc2217://, as in tcp://192.168.1.20:4001.</translation>
    </message>
    <message>
        <source>正在连接 %1 …</source>
        <translation>Connecting to %1 …</translation>
    </message>
    <message>
        <source>串口服务器上的模块：
tcp://主机:端口&#x3000;&#x3000;&#x3000;原始 TCP（服务器原样转发字节）
rfc2217://主机:端口&#x3000;Telnet RFC 2217（本程序把串口设为 9600，8N1）
IPv6 地址写在方括号中：tcp://[::1]:4001
?quiet=毫秒：残缺的帧在静默多久后结束（默认 100）
?pace=fast：快速节奏，同右边的“快速”</source>
        <translation>A module behind a serial device server:
tcp://host:port    raw TCP (the server passes bytes as they are)
rfc2217://host:port    Telnet RFC 2217 (the tool sets the port to 9600, 8N1)
IPv6 addresses in brackets: tcp://[::1]:4001
?quiet=ms: how long a cut frame waits for its rest (default 100)
?pace=fast: the fast pace, as &quot;Fast&quot; on the right</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>快速节奏：模块的应答收齐后 5 毫秒就发下一个请求，
不等默认的 105 毫秒（100 毫秒静默再加 5 毫秒）。
模块的固件是按默认节奏设计的，太快时可能漏收请求，
查询或写入会因此重发或失败；只在确认模块跟得上时使用。
按串口或地址分别记住。</source>
        <translation>The fast pace: the next request goes 5 ms after the module&apos;s answer is complete,
not after the usual 105 ms (100 ms of quiet and 5 ms).
A module&apos;s firmware is timed for the usual pace; too fast, it may miss a request,
and a query or a write then sends it again or fails. Use it only for modules known to keep up.
Remembered for each port or address.</translation>
    </message>
</context>
<context>
    <name>kx51::QuerySequence</name>
    <message>
        <source>已停止查询：没有读到的参数标为未读取</source>
        <translation>Query stopped: the settings not read are marked unread</translation>
    </message>
</context>
<context>
    <name>kx51::ServiceFunctions</name>
    <message>
        <source>已发送：%1</source>
        <translation>Sent: %1</translation>
    </message>
    <message>
        <source>已发送：设置密码（模块对此不作应答，无法确认是否已生效）</source>
        <translation>Sent: set password (the module does not answer it, so nothing can confirm it took effect)</translation>
    </message>
</context>
<context>
    <name>kx51::SheetPage</name>
    <message>
        <source>报警通道信息</source>
        <translation>Alarm channels</translation>
    </message>
    <message>
        <source>报警号码</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>通道有效</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>报警电平</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>报警继电器</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>报警信息</source>
        <translation>Alarm text</translation>
    </message>
    <message>
        <source>%1 报警号码%2</source>
        <translation>%1 alarm number %2</translation>
    </message>
    <message>
        <source>报警次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>报警时间间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>窗口系数</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>抖动延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>查  询</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设  置</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>重新设置所有参数！</source>
        <translation>Writes the changed settings to the module!</translation>
    </message>
    <message>
        <source>写入后回读校验</source>
        <translation>Verify by reading back</translation>
    </message>
</context>
<context>
    <name>kx51::TrafficRecord</name>
    <message>
        <source>发送</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>received</translation>
    </message>
    <message>
        <source>收齐应答即结束</source>
        <translation>ended by a whole answer</translation>
    </message>
    <message>
        <source>静默 %1 毫秒后结束</source>
        <translation>ended after %1 ms of quiet</translation>
    </message>
    <message>
        <source>（最早的 %1 帧已丢弃：只保留最近的 %2 帧）</source>
        <translation>(The oldest %1 frames were dropped: only the last %2 are kept)</translation>
    </message>
</context>
<context>
    <name>kx51::TrafficWindow</name>
    <message>
        <source>通信记录</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存通信记录</source>
        <translation>Save traffic record</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
</context>
<context>
    <name>kx51::WaitWindow</name>
    <message>
        <source>请等待</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>停止这次通信（Esc）：已读到或已写入的保持不变，其余仍标为未读取或待写入</source>
        <translation>Stop this exchange (Esc): what was read or written stays; the rest stays marked unread or to be written</translation>
    </message>
</context>
<context>
    <name>kx51::WriteNotice</name>
    <message>
        <source>已写入 %1 项，校验通过 %2 项</source>
        <translation>Wrote %1 fields, %2 verified</translation>
    </message>
    <message>
        <source>已写入 %1 项</source>
        <translation>Wrote %1 fields</translation>
    </message>
</context>
<context>
    <name>kx51::WriteSequence</name>
    <message>
        <source>已停止写入：已写入 %1 项，没有写入的仍标为红色</source>
        <translation>Write stopped: %1 fields written; those not written are still red</translation>
    </message>
</context>
</TS>
